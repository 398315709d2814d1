#include "platform/input/InputSystem.h"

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
}

}  // namespace eng
