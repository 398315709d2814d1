#include "platform/input/InputSystem.h"

#include <algorithm>

namespace eng {
namespace {
InputSystem* g_current = nullptr;
}

InputSystem::InputSystem() : previous_(g_current) {
    g_current = this;
}

InputSystem::~InputSystem() {
    if (g_current == this) g_current = previous_;
}

InputSystem* InputSystem::Current() {
    return g_current;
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
