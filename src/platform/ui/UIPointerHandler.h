#pragma once
// What UIInput delivers to widgets. The pointer's topmost raycast-target graphic picks the object; every
// enabled handler on the nearest object at or above it that has one gets the press. Order for one press:
// down, then (if the pointer moved past the drag threshold and a handler above wants drags) up without a
// click followed by begin-drag / drag / end-drag on the drag handler; otherwise up, then click when the
// pointer is released over the same object. A cancelled pointer (focus loss) gets up and no click.

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"
#include "platform/scene/Component.h"

namespace eng {

// One pointer as a widget sees it.
struct PointerEvent {
    std::int32_t pointerId = 0;
    glm::vec2 position{0.0f};       // screen units, origin top-left, y down
    glm::vec2 pressPosition{0.0f};  // where it went down
    glm::vec2 delta{0.0f};          // screen units moved since the last event of this pointer
    double time = 0.0;              // seconds of unscaled time of the event
    bool isTouch = false;
};

// Base of components that react to pointers (and, with focus, to keys and typed text).
class UIPointerHandler : public Component {
public:
    // Active, enabled and not inside a non-interactable group. A handler that is not interactable still
    // swallows the pointer (it sits on top) but gets no events.
    virtual bool IsInteractable() const;

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}

    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // Keyboard focus: a click on a focusable handler focuses it; a press anywhere else takes it away.
    virtual bool TakesFocus() const { return false; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void OnKey(const InputEvent&) {}
    virtual void OnText(const InputEvent&) {}
};

}  // namespace eng
