#include "platform/input/InputSystem.h"

#include <algorithm>

namespace eng {
InputSystem::InputSystem() : binding_(&RunContext::Systems::input, this) {}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
    RunContext* context = RunContext::Current();
    return context != nullptr ? context->systems.input : nullptr;
}

void InputSystem::OnInput(const FrameTime&) {
    frame_.clear();
    frame_.swap(pending_);
    state_.BeginFrame();
    for (const InputEvent& e : frame_) state_.Feed(e);
    const std::vector<InputListener*> listeners = listeners_;
    for (InputListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            l->OnInputFrame(frame_, state_);
    }
}

void InputSystem::AddListener(InputListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void InputSystem::RemoveListener(InputListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

}  // namespace eng
