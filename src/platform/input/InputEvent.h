#pragma once
// What the window hands to the input layer each frame: pointer, touch and key events in one form, with
// positions in device-independent screen units (origin top-left, y down), so the game never sees SDL.

#include <cstdint>
#include <string>

namespace eng {

// Keys the game and its developer tools read. The window maps platform key codes onto these.
// The table is kept by hand, one key family a line.
// clang-format off
enum class Key : std::uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Delete,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Backquote,
    Count
};
// clang-format on

struct InputEvent {
    enum class Type : std::uint8_t {
        PointerDown,    // mouse button or finger went down
        PointerMove,    // moved (with or without a button held)
        PointerUp,      // released
        PointerCancel,  // the platform took the pointer away (focus loss): treat as up without a click
        Wheel,
        KeyDown,  // repeat == true for auto-repeat
        KeyUp,
        Text,  // typed text (UTF-8), for text inputs
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        Resized,  // x, y = new size in screen units
        Quit,
    };

    Type type = Type::PointerMove;
    // Pointer: 0 is the mouse; touches get ids from 1 up, stable while the finger is down.
    std::int32_t pointerId = 0;
    bool isTouch = false;
    std::uint8_t button = 0;  // mouse button: 0 left, 1 middle, 2 right
    float x = 0.0f;           // screen units (Resized: width)
    float y = 0.0f;           // screen units (Resized: height)
    float wheelY = 0.0f;
    Key key = Key::Unknown;
    bool repeat = false;
    std::string text;
    double timestamp = 0.0;  // seconds of unscaled time when the event arrived
};

}  // namespace eng
