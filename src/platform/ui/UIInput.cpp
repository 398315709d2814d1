/*
 * Turns queued input events into calls on widget handlers. A press picks the object under the
 * pointer and stores in its PointerState which object took the press and which handler could drag;
 * later moves and the release act on that stored state rather than picking targets anew. A press
 * ends either as a drag or as a possible click, never both. Key and text events bypass picking and
 * go to the focused handler.
 */
#include "platform/ui/UIInput.h"

#include <glm/geometric.hpp>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIComponentKind.h"
#include "platform/ui/UIPointerHandler.h"

namespace eng {

namespace {

// Live, enabled handlers of the nearest object at or above `from` that has any.
std::vector<UIPointerHandler*> HandlersFrom(GameObject* from, GameObject** owner) {
    std::vector<UIPointerHandler*> found;
    for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            // The bit test is what makes the static_cast below valid.
            if ((UIComponentKind::Of(*c) & UIComponentKind::Handler) == 0) continue;
            auto* h = static_cast<UIPointerHandler*>(c.get());
            if (h->IsAlive() && h->Enabled()) found.push_back(h);
        }
        // An object whose handlers are all disabled does not stop the climb, so its parent may
        // take the press.
        if (!found.empty()) {
            if (owner != nullptr) *owner = &t->gameObject();
            return found;
        }
    }
    if (owner != nullptr) *owner = nullptr;
    return found;
}

// Climbs separately from HandlersFrom, since the nearest handler may not want drags: a button
// inside a pager takes the press while the pager gets the drag.
UIPointerHandler* DragHandlerFrom(GameObject* from) {
    for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if ((UIComponentKind::Of(*c) & UIComponentKind::Handler) == 0) continue;
            auto* h = static_cast<UIPointerHandler*>(c.get());
            if (h->IsAlive() && h->Enabled() && h->WantsDrag()) return h;
        }
    }
    return nullptr;
}

}  // namespace

UIInput::UIInput() : binding_(&RunContext::Systems::ui, this) {}

UIInput::~UIInput() = default;

UIInput* UIInput::Current() {
    RunContext* context = RunContext::Current();
    return context != nullptr ? context->systems.ui : nullptr;
}

void UIInput::OnInput(const FrameTime&) {
    std::vector<InputEvent> events;
    // Swapping the queue out first means events queued by a handler during this loop wait for the
    // next OnInput.
    events.swap(queued_);
    for (const InputEvent& e : events) Process(e);
}

GameObject* UIInput::PickObject(glm::vec2 screenPoint) {
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Walked from the back, so the last listed canvas gets the first chance at the point.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = (*it)->Raycast(screenPoint)) return hit;
    }
    return nullptr;
}

bool UIInput::IsOverUI(glm::vec2 screenPoint) const {
    return PickObject(screenPoint) != nullptr;
}

bool UIInput::IsPointerConsumed(std::int32_t pointerId) const {
    const auto it = pointers_.find(pointerId);
    // The entry outlives the release, so the answer holds until the same pointer id is pressed
    // again.
    return it != pointers_.end() && it->second.consumed;
}

UIPointerHandler* UIInput::Focused() const {
    return focused_.Get();
}

void UIInput::SetFocus(UIPointerHandler* handler) {
    UIPointerHandler* old = focused_.Get();
    if (old == handler) return;
    // Stored before the callbacks run, so OnFocusLost may itself move the focus; the check below
    // then skips OnFocusGained for a handler that has already been replaced.
    focused_ = handler;
    if (old != nullptr) old->OnFocusLost();
    if (handler != nullptr && focused_.Get() == handler) handler->OnFocusGained();
}

PointerEvent UIInput::MakeEvent(const InputEvent& e, const PointerState& s) const {
    PointerEvent p;
    p.pointerId = e.pointerId;
    p.position = glm::vec2(e.x, e.y);
    p.pressPosition = s.pressPosition;
    // Call this before lastPosition is updated, or the delta is zero: from (100, 50) to (103, 48)
    // it is (3, -2).
    p.delta = p.position - s.lastPosition;
    p.time = e.timestamp;
    p.isTouch = e.isTouch;
    return p;
}

void UIInput::Process(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::PointerDown:
            if (!e.isTouch && e.button != 0) return;  // only the left button presses widgets
            PointerDown(e);
            return;
        case InputEvent::Type::PointerMove:
            PointerMove(e);
            return;
        case InputEvent::Type::PointerUp:
            if (!e.isTouch && e.button != 0) return;
            PointerUp(e, false);
            return;
        case InputEvent::Type::PointerCancel:
            PointerUp(e, true);
            return;
        case InputEvent::Type::FocusLost: {
            // The platform took every pointer away: end presses without clicks.
            std::vector<std::int32_t> held;
            // Ids are collected first because PointerUp runs widget code, which should not happen
            // while the map is being iterated.
            for (const auto& [id, s] : pointers_) {
                if (s.down) held.push_back(id);
            }
            for (std::int32_t id : held) {
                InputEvent cancel = e;
                cancel.type = InputEvent::Type::PointerCancel;
                cancel.pointerId = id;
                // The last known position stands in for the pointer's own, giving the cancel a
                // zero delta.
                cancel.x = pointers_[id].lastPosition.x;
                cancel.y = pointers_[id].lastPosition.y;
                PointerUp(cancel, true);
            }
            return;
        }
        case InputEvent::Type::KeyDown:
            if (UIPointerHandler* f = focused_.Get(); f != nullptr && f->IsInteractable()) f->OnKey(e);
            return;
        case InputEvent::Type::Text:
            if (UIPointerHandler* f = focused_.Get(); f != nullptr && f->IsInteractable()) f->OnText(e);
            return;
        default:
            return;
    }
}

void UIInput::PointerDown(const InputEvent& e) {
    PointerState& s = pointers_[e.pointerId];
    if (s.down) {
        // A second down without an up (lost event): finish the old press first, without a click.
        PointerUp(e, true);
    }
    s = PointerState{};
    s.down = true;
    s.isTouch = e.isTouch;
    s.pressPosition = s.lastPosition = glm::vec2(e.x, e.y);

    GameObject* hit = PickObject(s.pressPosition);
    // Any hit counts as consumed, even a graphic with no handler at or above it.
    s.consumed = hit != nullptr;
    GameObject* owner = nullptr;
    const std::vector<UIPointerHandler*> handlers = HandlersFrom(hit, &owner);
    s.pressObject = owner;
    s.dragHandler = DragHandlerFrom(hit);

    // A press anywhere but on the focused widget takes the focus away (and ends its edit).
    if (UIPointerHandler* f = focused_.Get(); f != nullptr && &f->gameObject() != owner) SetFocus(nullptr);

    const PointerEvent pe = MakeEvent(e, s);
    for (UIPointerHandler* h : handlers) {
        // Checked again on each turn, because an earlier handler's reaction can destroy or disable
        // a later one.
        if (Object::IsAlive(h) && h->IsInteractable()) h->OnPointerDown(pe);
    }
}

void UIInput::PointerMove(const InputEvent& e) {
    const auto it = pointers_.find(e.pointerId);
    // Moves without a press, such as mouse hover, are ignored.
    if (it == pointers_.end() || !it->second.down) return;
    PointerState& s = it->second;
    const PointerEvent pe = MakeEvent(e, s);
    s.lastPosition = pe.position;
    UIPointerHandler* drag = s.dragHandler.Get();
    if (!s.dragging) {
        if (drag == nullptr || !drag->IsInteractable()) return;
        // Measured from the press point, not the last move, so slow drift adds up. With a
        // threshold of 10, moves to 6 and then 12 units away start the drag on the second; its
        // OnDrag carries a delta of 6, while position minus pressPosition gives the full 12.
        if (glm::length(pe.position - s.pressPosition) < dragThreshold) return;
        s.dragging = true;
        // The press turns into a drag: the pressed widget is released without a click.
        if (GameObject* pressed = s.pressObject.Get(); pressed != nullptr && pressed != &drag->gameObject()) {
            for (UIPointerHandler* h : HandlersFrom(pressed, nullptr)) {
                if (Object::IsAlive(h)) h->OnPointerUp(pe);
            }
            // Forgetting the pressed object keeps the final release from sending it a second
            // OnPointerUp.
            s.pressObject.Reset();
        }
        PointerEvent begin = pe;
        // The drag is reported as beginning at the press point with no movement; the OnDrag that
        // follows brings it to the current position.
        begin.delta = glm::vec2(0.0f);
        begin.position = s.pressPosition;
        drag->OnBeginDrag(begin);
        if (Object::IsAlive(drag)) drag->OnDrag(pe);
        return;
    }
    if (drag != nullptr) drag->OnDrag(pe);
}

void UIInput::PointerUp(const InputEvent& e, bool cancelled) {
    const auto it = pointers_.find(e.pointerId);
    // An up without a matching down does nothing, so a cancel arriving after a normal release is
    // harmless.
    if (it == pointers_.end() || !it->second.down) return;
    PointerState& s = it->second;
    PointerEvent pe = MakeEvent(e, s);
    // Cleared before any handler runs, so the press already counts as over during the callbacks.
    s.down = false;
    s.lastPosition = pe.position;
    if (s.dragging) {
        s.dragging = false;
        if (UIPointerHandler* drag = s.dragHandler.Get()) drag->OnEndDrag(pe);
        // The drag handler's own object may also have been pressed (a pager with a background).
        if (GameObject* pressed = s.pressObject.Get()) {
            for (UIPointerHandler* h : HandlersFrom(pressed, nullptr)) {
                if (Object::IsAlive(h)) h->OnPointerUp(pe);
            }
        }
        s.pressObject.Reset();
        return;
    }
    GameObject* pressed = s.pressObject.Get();
    s.pressObject.Reset();
    if (pressed == nullptr) return;
    const std::vector<UIPointerHandler*> handlers = HandlersFrom(pressed, nullptr);
    for (UIPointerHandler* h : handlers) {
        // Interactability is not checked here, so a widget disabled during the press still gets
        // its release.
        if (Object::IsAlive(h)) h->OnPointerUp(pe);
    }
    if (cancelled || !pressed->IsAlive()) return;
    // A click needs the release over the same object that took the press.
    GameObject* owner = nullptr;
    // Owners are compared, not the hit objects: pressing a button's label and releasing on its
    // icon still clicks the button, provided neither child has handlers of its own.
    HandlersFrom(PickObject(pe.position), &owner);
    if (owner != pressed) return;
    UIPointerHandler* focusable = nullptr;
    for (UIPointerHandler* h : handlers) {
        if (!Object::IsAlive(h) || !h->IsInteractable()) continue;
        h->OnPointerClick(pe);
        if (focusable == nullptr && Object::IsAlive(h) && h->TakesFocus()) focusable = h;
    }
    // Focus moves after all the clicks have been delivered, to the first handler that wants it and
    // survived its own click.
    if (focusable != nullptr) SetFocus(focusable);
}

}  // namespace eng
