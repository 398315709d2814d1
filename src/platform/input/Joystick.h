#pragma once
// The on-screen joystick the hero runs under, as logic only: where its base and handle are, what it
// outputs. A renderer draws it from BaseCenter/HandleCenter/Radius/IsVisible. With no finger down the
// WASD and arrow keys drive the same output, so the game plays on a keyboard.
//
// One finger at a time steers: the first that goes down inside the activation area. Other fingers are
// free for swipes; the steering finger is seen by the swipe recognizer too (see SwipeRecognizer.h).

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace eng {

class InputState;

// Floating (or fixed) virtual stick: output direction y-up, each axis -1..1, length at most 1.
class Joystick {
public:
    // A rectangle in fractions of the screen (0..1, origin top-left).
    struct Area {
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
    };

    struct Settings {
        float radius = 60.0f;   // screen units the handle may travel from the base, default 60
        float deadZone = 0.1f;  // fraction of radius with no output, default 0.1
        Area activationArea{};  // where a finger may start the stick, default the whole screen
        bool fixed = false;     // base stays at fixedCenter instead of appearing under the finger
        glm::vec2 fixedCenter{100.0f, 500.0f};  // screen units, used when fixed, default (100, 500)
        bool keyboard = true;                   // WASD / arrows steer while no finger is down, default true
        bool mouse = true;                      // the left mouse button steers like a finger, default true
    };

    Joystick();
    explicit Joystick(Settings settings);

    const Settings& GetSettings() const { return settings; }
    void SetSettings(const Settings& value);

    // Disabling releases the stick and zeroes the output until enabled again.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }

    // Needed for the activation area; Resized events update it too. Zero size means the whole screen.
    void SetScreenSize(glm::vec2 size) { screenSize = size; }

    void Feed(const InputEvent& event);
    // After the frame's events: applies the keyboard when no finger steers.
    void Update(const InputState& input);

    // Steering now: a finger holds the stick or a direction key is held.
    bool IsInUse() const;
    bool IsFingerDown() const { return fingerId >= 0; }
    // y-up output after the dead zone (rescaled so it starts from 0 at the dead zone's edge).
    glm::vec2 Direction() const { return output; }
    float Magnitude() const;

    // For drawing, in screen units (y down).
    bool IsVisible() const { return enabled && (settings.fixed || IsFingerDown()); }
    glm::vec2 BaseCenter() const { return base; }
    glm::vec2 HandleCenter() const { return handle; }
    float Radius() const { return settings.radius; }

private:
    bool InArea(glm::vec2 position) const;
    void MoveHandle(glm::vec2 finger);
    void Release();

    Settings settings;
    bool enabled = true;
    glm::vec2 screenSize{0.0f};
    std::int32_t fingerId = -1;
    bool keyboardActive = false;
    glm::vec2 base{0.0f};
    glm::vec2 handle{0.0f};
    glm::vec2 output{0.0f};
};

}  // namespace eng
