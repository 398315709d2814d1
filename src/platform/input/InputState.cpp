/*
 * Turns a stream of input events into state that can be polled. Held keys, mouse buttons and
 * pressed pointers last across frames, while down and up marks, typed text and the wheel sum
 * belong to one frame and are wiped by BeginFrame. BeginFrame therefore has to run before the
 * frame's Feed calls, or it would erase what they recorded. Losing focus and being minimized share
 * one release path, so pollers see those releases as ups.
 */
#include "platform/input/InputState.h"

#include <algorithm>

namespace eng {

namespace {

std::size_t KeyIndex(Key key) {
    return static_cast<std::size_t>(key);
}

// Unknown has slot 0 but must not act as a key, and Count lies one past the arrays. Test this
// before KeyIndex, which does no check of its own.
bool IsTrackedKey(Key key) {
    return key != Key::Unknown && key < Key::Count;
}

}  // namespace

// Held flags carry over, so a key held for ten frames reports down only in the first.
void InputState::BeginFrame() {
    keyDown.fill(false);
    keyUp.fill(false);
    anyKeyDown = false;
    wheelY = 0.0f;
    typed.clear();
    // A finger that lifted last frame is gone; the mouse stays listed because it still hovers somewhere.
    std::erase_if(pointers, [](const Pointer& p) { return p.isTouch && !p.held; });
    for (Pointer& p : pointers) {
        p.downThisFrame = false;
        p.upThisFrame = false;
        p.cancelled = false;
    }
}

// The result points into the vector, so it is good only until a pointer is added or erased.
InputState::Pointer* InputState::Find(std::int32_t id) {
    for (Pointer& p : pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// An id that lifts and comes down again within one frame reuses its entry: it stays listed once,
// with both upThisFrame and downThisFrame set.
InputState::Pointer& InputState::FindOrAdd(std::int32_t id, bool isTouch) {
    if (Pointer* p = Find(id)) return *p;
    Pointer& p = pointers.emplace_back();
    p.id = id;
    p.isTouch = isTouch;
    return p;
}

// Marks an up only for what was held, so a focus loss followed by a minimize in the same frame
// reports each release once.
void InputState::ReleaseEverything() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (keyHeld[i]) {
            keyHeld[i] = false;
            keyUp[i] = true;
        }
    }
    mouseButtons.fill(false);
    for (Pointer& p : pointers) {
        if (p.held) {
            p.held = false;
            p.upThisFrame = true;
            p.cancelled = true;
        }
    }
}

// Events apply in arrival order. A key pressed and released between two frames ends with keyDown
// and keyUp both set and keyHeld false, so the tap is still seen.
void InputState::Feed(const InputEvent& e) {
    using T = InputEvent::Type;
    const bool isMouse = e.pointerId == 0;
    switch (e.type) {
        case T::PointerDown: {
            // Buttons numbered 3 and above have no slot and are ignored.
            if (isMouse && e.button < mouseButtons.size()) mouseButtons[e.button] = true;
            // Only the left mouse button presses the mouse pointer; the others are read as buttons.
            if (isMouse && e.button != 0) break;
            Pointer& p = FindOrAdd(e.pointerId, !isMouse);
            p.position = p.downPosition = {e.x, e.y};
            p.downTime = e.timestamp;
            p.held = true;
            p.downThisFrame = true;
            // Counting before the assignment gives the first press order 1.
            p.downOrder = ++pressCount;
            break;
        }
        case T::PointerMove: {
            if (Pointer* p = Find(e.pointerId)) {
                p->position = {e.x, e.y};
            } else if (isMouse) {
                // The mouse hovers before any click, so its first move creates the entry. A touch
                // without an entry has no press to follow, and its move is dropped.
                FindOrAdd(0, false).position = {e.x, e.y};
            }
            break;
        }
        case T::PointerUp:
        case T::PointerCancel: {
            const bool cancel = e.type == T::PointerCancel;
            if (isMouse && e.button < mouseButtons.size()) mouseButtons[e.button] = false;
            // A cancel takes the whole mouse away, whichever button the event names.
            if (isMouse && cancel) mouseButtons.fill(false);
            // Releasing the right button must not end a press of the left one.
            if (isMouse && !cancel && e.button != 0) break;
            Pointer* p = Find(e.pointerId);
            // After a focus loss the real up may still arrive. Ignoring it keeps the pointer
            // marked as cancelled, so it does not turn into a click.
            if (p == nullptr || !p->held) break;
            p->position = {e.x, e.y};
            p->held = false;
            p->upThisFrame = true;
            p->cancelled = cancel;
            break;
        }
        case T::Wheel:
            // Several wheel events in one frame add up.
            wheelY += e.wheelY;
            break;
        case T::KeyDown: {
            // Auto-repeat never presses a key again; after a focus loss the key stays released until it
            // is pressed afresh, so a key held across the loss cannot come back stuck.
            if (!IsTrackedKey(e.key) || e.repeat || keyHeld[KeyIndex(e.key)]) break;
            keyHeld[KeyIndex(e.key)] = true;
            keyDown[KeyIndex(e.key)] = true;
            anyKeyDown = true;
            break;
        }
        case T::KeyUp: {
            // An up for a key we already released (focus loss) or never saw pressed is not news.
            if (!IsTrackedKey(e.key) || !keyHeld[KeyIndex(e.key)]) break;
            keyHeld[KeyIndex(e.key)] = false;
            keyUp[KeyIndex(e.key)] = true;
            break;
        }
        case T::Text:
            typed += e.text;
            break;
        case T::FocusLost:
            focused = false;
            ReleaseEverything();
            break;
        case T::Minimized:
            // On a phone this is going to the background: nothing may stay held while we are away.
            ReleaseEverything();
            break;
        case T::FocusGained:
            focused = true;
            break;
        case T::Restored:
            break;
        case T::Resized:
            screenSize = {e.x, e.y};
            break;
        case T::Quit:
            // BeginFrame leaves this set, so a quit request stays visible in later frames.
            quit = true;
            break;
    }
}

bool InputState::GetKey(Key key) const {
    return IsTrackedKey(key) && keyHeld[KeyIndex(key)];
}
bool InputState::GetKeyDown(Key key) const {
    return IsTrackedKey(key) && keyDown[KeyIndex(key)];
}
bool InputState::GetKeyUp(Key key) const {
    return IsTrackedKey(key) && keyUp[KeyIndex(key)];
}

int InputState::PointerCount() const {
    return static_cast<int>(
        std::count_if(pointers.begin(), pointers.end(), [](const Pointer& p) { return p.held; }));
}

const InputState::Pointer* InputState::GetPointer(std::int32_t id) const {
    for (const Pointer& p : pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Returns a copy, which stays usable after the list changes. With touches of order 5 and 6 down,
// lifting the first still returns it for that frame; BeginFrame then drops it and the second takes
// over.
std::optional<InputState::Pointer> InputState::PrimaryPointer() const {
    const Pointer* best = nullptr;
    for (const Pointer& p : pointers) {
        if (!p.isTouch || !(p.held || p.upThisFrame)) continue;
        if (best == nullptr || p.downOrder < best->downOrder) best = &p;
    }
    if (best == nullptr) best = GetPointer(0);
    if (best == nullptr) return std::nullopt;
    return *best;
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < static_cast<int>(mouseButtons.size()) &&
           mouseButtons[static_cast<std::size_t>(button)];
}

}  // namespace eng
