#pragma once
// The on-screen joystick as a scene component: a floating stick that appears under the finger (or the
// mouse), with WASD and the arrow keys steering the same output on a desktop. Fed in the input phase,
// so every update of the frame reads this frame's stick. Disabled, it reads as released.

#include "platform/assets/FieldCodec.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/scene/GameObject.h"

namespace eng {

class OnScreenJoystick : public Component, public InputListener {
public:
    float radius = 60.0f;                   // screen units the handle travels, default 60
    float deadZone = 0.1f;                  // fraction of the radius with no output, default 0.1
    bool fixed = false;                     // base at fixedCenter instead of under the finger, default false
    glm::vec2 fixedCenter{100.0f, 500.0f};  // screen units, default (100, 500)
    bool keyboard = true;                   // keys steer while no finger is down, default true

    bool IsInUse() const { return IsActiveAndEnabled() && joystick_.IsInUse(); }
    // Current amount, each axis -1..1, y up (screen up = world forward for the game).
    glm::vec2 Direction() const { return IsActiveAndEnabled() ? joystick_.Direction() : glm::vec2(0.0f); }
    const Joystick& Stick() const { return joystick_; }
    // Tests and the bot drive the stick through events like a finger would; this is for direct control.
    Joystick& MutableStick() { return joystick_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnInputFrame(const std::vector<InputEvent>& events, const InputState& state) override;

    static void DeclareFields(Fields<OnScreenJoystick>& f) {
        f.Add("radius", &OnScreenJoystick::radius)
            .Add("deadZone", &OnScreenJoystick::deadZone)
            .Add("fixed", &OnScreenJoystick::fixed)
            .Add("fixedCenter", &OnScreenJoystick::fixedCenter)
            .Add("keyboard", &OnScreenJoystick::keyboard);
    }

private:
    Joystick joystick_;
};

}  // namespace eng
