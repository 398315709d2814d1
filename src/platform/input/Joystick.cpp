/*
 * Turns one finger, the left mouse button or the direction keys into a steering vector. Feed
 * follows the finger that owns the stick; Update runs after the frame's events and lets the keys
 * steer only when no finger does. Both write the same output and handle, and Release returns them
 * to rest. Screen positions run y down and the output y up, hence the sign flips.
 */
#include "platform/input/Joystick.h"

#include <glm/geometric.hpp>

#include "platform/input/InputState.h"

namespace eng {

Joystick::Joystick() : Joystick(Settings{}) {}

Joystick::Joystick(Settings s) : settings(s) {
    Release();
}

// Drops the steering finger too; it has to go down again to steer.
void Joystick::SetSettings(const Settings& value) {
    settings = value;
    Release();
}

// Releases even when the value does not change, so enabling twice interrupts a finger in
// mid-steer.
void Joystick::SetEnabled(bool value) {
    enabled = value;
    Release();
}

bool Joystick::IsInUse() const {
    return enabled && (IsFingerDown() || keyboardActive);
}

float Joystick::Magnitude() const {
    return glm::length(output);
}

bool Joystick::InArea(glm::vec2 p) const {
    // Without a screen size there is nothing to divide by, so every point counts as inside.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return true;
    const Area& a = settings.activationArea;
    const glm::vec2 f = p / screenSize;
    return f.x >= a.left && f.x <= a.right && f.y >= a.top && f.y <= a.bottom;
}

void Joystick::Release() {
    fingerId = -1;
    keyboardActive = false;
    output = {0.0f, 0.0f};
    // A floating base stays where the last press put it.
    if (settings.fixed) base = settings.fixedCenter;
    handle = base;
}

// With radius 60 and dead zone 0.1, a finger 33 units right of the base gives amount 0.55 and
// output (0.55 - 0.1) / 0.9 = 0.5. At 120 units the handle stops at 60 and the output is 1.
void Joystick::MoveHandle(glm::vec2 finger) {
    const float radius = settings.radius > 0.0f ? settings.radius : 1.0f;
    glm::vec2 offset = finger - base;
    const float length = glm::length(offset);
    if (length > radius) offset *= radius / length;
    handle = base + offset;

    const float amount = glm::length(offset) / radius;  // 0..1
    const float dz = settings.deadZone;
    // Also guards the divisions below: a zero offset has no direction, and a dead zone of 1 leaves
    // no range to rescale.
    if (amount <= 0.0f || amount < dz || dz >= 1.0f) {
        output = {0.0f, 0.0f};
        return;
    }
    const float scaled = (amount - dz) / (1.0f - dz);
    const glm::vec2 dirYUp = glm::vec2{offset.x, -offset.y} / glm::length(offset);
    output = dirYUp * scaled;
}

void Joystick::Feed(const InputEvent& e) {
    using T = InputEvent::Type;
    // Handled before the enabled check, so a disabled stick still learns the screen size.
    switch (e.type) {
        case T::Resized:
            screenSize = {e.x, e.y};
            return;
        case T::FocusLost:
        case T::Minimized:
            Release();
            return;
        default:
            break;
    }
    if (!enabled) return;
    const bool isMouse = e.pointerId == 0;
    if (isMouse && (!settings.mouse || e.button != 0) &&
        (e.type == T::PointerDown || e.type == T::PointerUp)) {
        return;
    }
    const glm::vec2 pos{e.x, e.y};
    switch (e.type) {
        case T::PointerDown:
            // A second finger cannot take over while the first is down.
            if (IsFingerDown() || !InArea(pos)) return;
            fingerId = e.pointerId;
            keyboardActive = false;
            base = settings.fixed ? settings.fixedCenter : pos;
            // A floating stick starts at zero output because its base is under the finger; a fixed
            // one can steer from the press itself.
            MoveHandle(pos);
            return;
        case T::PointerMove:
            if (e.pointerId == fingerId) MoveHandle(pos);
            return;
        case T::PointerUp:
        case T::PointerCancel:
            if (e.pointerId == fingerId) Release();
            return;
        default:
            return;
    }
}

void Joystick::Update(const InputState& input) {
    // A resting finger sends no moves, so its last output must be kept.
    if (!enabled || IsFingerDown()) return;
    keyboardActive = false;
    output = {0.0f, 0.0f};
    if (settings.fixed) base = settings.fixedCenter;
    handle = base;
    if (!settings.keyboard) return;
    const auto held = [&](Key a, Key b) { return input.GetKey(a) || input.GetKey(b); };
    const bool left = held(Key::A, Key::Left), right = held(Key::D, Key::Right);
    const bool up = held(Key::W, Key::Up), down = held(Key::S, Key::Down);
    if (!(left || right || up || down)) return;
    keyboardActive = true;
    // Opposite keys cancel to zero, which must not be normalized, yet the stick still counts as in
    // use. Up and right together give about (0.71, 0.71), so diagonals are no faster.
    glm::vec2 d{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    if (glm::length(d) > 0.0f) d = glm::normalize(d);
    output = d;
    handle = base + glm::vec2{d.x, -d.y} * settings.radius;
}

}  // namespace eng
