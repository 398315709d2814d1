#include "platform/ui/OnScreenJoystick.h"

#include "platform/ui/UIInput.h"

namespace eng {

void OnScreenJoystick::OnEnable() {
    Joystick::Settings s = joystick_.GetSettings();
    s.radius = radius;
    s.deadZone = deadZone;
    s.fixed = fixed;
    s.fixedCenter = fixedCenter;
    s.keyboard = keyboard;
    joystick_.SetSettings(s);
    joystick_.SetEnabled(true);
    if (InputSystem* input = InputSystem::Current()) input->AddListener(*this);
}

void OnScreenJoystick::OnDisable() {
    joystick_.SetEnabled(false);  // releases the stick: no steering carries over a re-enable
    if (InputSystem* input = InputSystem::Current()) input->RemoveListener(*this);
}

void OnScreenJoystick::OnInputFrame(const std::vector<InputEvent>& events, const InputState& state) {
    joystick_.SetScreenSize(state.ScreenSize());
    const UIInput* ui = UIInput::Current();
    for (const InputEvent& e : events) {
        // A finger that went down on a button belongs to the button, not to the stick.
        const bool pointer = e.type == InputEvent::Type::PointerDown;
        if (pointer && ui != nullptr && ui->IsPointerConsumed(e.pointerId)) continue;
        joystick_.Feed(e);
    }
    joystick_.Update(state);
}

}  // namespace eng
