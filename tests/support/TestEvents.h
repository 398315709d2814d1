#pragma once
// Builders for every test that feeds input: events as the window would send them (a mouse is pointer 0,
// fingers are 1 and up), taps, key presses and finger strokes.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputEvent.h"

namespace eng::testinput {

using EventType = InputEvent::Type;

inline InputEvent Pointer(EventType type, int id, float x, float y, double time = 0.0) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.isTouch = id != 0;
    e.x = x;
    e.y = y;
    e.timestamp = time;
    return e;
}

inline InputEvent KeyEvent(EventType type, Key key, bool repeat = false) {
    InputEvent e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    return e;
}

inline InputEvent Simple(EventType type, float x = 0.0f, float y = 0.0f) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

// Text typed into a focused text input.
inline InputEvent TextEvent(std::string text) {
    InputEvent e;
    e.type = EventType::Text;
    e.text = std::move(text);
    return e;
}

// A press and its release at one spot, as one quick click (pointer 0) or tap (a finger).
inline std::array<InputEvent, 2> Tap(float x, float y, int id = 0, double time = 0.0) {
    return {Pointer(EventType::PointerDown, id, x, y, time), Pointer(EventType::PointerUp, id, x, y, time)};
}

// A key pressed and let go.
inline std::array<InputEvent, 2> KeyPress(Key key) {
    return {KeyEvent(EventType::KeyDown, key), KeyEvent(EventType::KeyUp, key)};
}

// A straight stroke of finger `id` from (x0,y0) to (x1,y1) over `duration` seconds starting at t0: a down,
// `steps` evenly spaced moves and an up at the end point.
inline std::vector<InputEvent> Stroke(int id, float x0, float y0, float x1, float y1, double t0,
                                      double duration, int steps = 8) {
    std::vector<InputEvent> out;
    out.push_back(Pointer(EventType::PointerDown, id, x0, y0, t0));
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(Pointer(EventType::PointerMove, id, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f,
                              t0 + duration * static_cast<double>(f)));
    }
    out.push_back(Pointer(EventType::PointerUp, id, x1, y1, t0 + duration));
    return out;
}

}  // namespace eng::testinput
