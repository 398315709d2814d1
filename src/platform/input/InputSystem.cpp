/*
 * Collects events between frames and, once per input phase, applies them to the polled state and
 * then passes them to the listeners. Listeners run last, so the state they receive already
 * includes the whole frame.
 */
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
    // After the swap pending_ is empty, and events queued from a listener wait for the next frame.
    frame_.swap(pending_);
    state_.BeginFrame();
    // This has to follow BeginFrame, which would wipe the up marks made here. The second event
    // restores the focus flag.
    if (releasePending_) {
        releasePending_ = false;
        InputEvent lost;
        lost.type = InputEvent::Type::FocusLost;
        state_.Feed(lost);
        InputEvent gained;
        gained.type = InputEvent::Type::FocusGained;
        state_.Feed(gained);
    }
    if (blocked_) {
        std::erase_if(frame_, [](const InputEvent& e) {
            using T = InputEvent::Type;
            return e.type == T::PointerDown || e.type == T::PointerMove || e.type == T::PointerUp ||
                   e.type == T::PointerCancel || e.type == T::Wheel || e.type == T::KeyDown ||
                   e.type == T::KeyUp || e.type == T::Text;
        });
    }
    for (const InputEvent& e : frame_) state_.Feed(e);
    // Iterating a copy lets listeners add or remove during the call; the search skips those
    // already removed.
    const std::vector<InputListener*> listeners = listeners_;
    for (InputListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            l->OnInputFrame(frame_, state_);
    }
}

void InputSystem::SetGameInputBlocked(bool blocked) {
    // Only the change to blocked asks for a release; repeating the call does not.
    if (blocked && !blocked_) releasePending_ = true;
    blocked_ = blocked;
}

void InputSystem::AddListener(InputListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void InputSystem::RemoveListener(InputListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

}  // namespace eng
