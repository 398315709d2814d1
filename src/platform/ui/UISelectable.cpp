/*
 * Tracks whether a control is held and keeps its graphic's tint in step. Every change of pressed_
 * is reported once through OnPressChanged(). LateUpdate() tints again, which picks up changes that
 * bypass these methods, such as a canvas group switched off or a colour field written directly.
 */
#include "platform/ui/UISelectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIGraphic.h"

namespace eng {

void UISelectable::SetInteractable(bool on) {
    interactable = on;
    if (!on && pressed_) {
        pressed_ = false;
        OnPressChanged(false);
    }
    ApplyTint();
}

bool UISelectable::IsInteractable() const {
    return interactable && UIPointerHandler::IsInteractable();
}

UIGraphic* UISelectable::TargetGraphic() const {
    if (UIGraphic* g = targetGraphic.Get()) return g;
    return GetComponent<UIGraphic>();
}

void UISelectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable() || pressed_) return;
    pressed_ = true;
    ApplyTint();
    OnPressChanged(true);
}

void UISelectable::OnPointerUp(const PointerEvent&) {
    // SetInteractable() or OnDisable() may already have forced the release; this keeps it from
    // being reported twice.
    if (!pressed_) return;
    pressed_ = false;
    ApplyTint();
    OnPressChanged(false);
}

void UISelectable::OnEnable() {
    ApplyTint();
}

void UISelectable::OnDisable() {
    // A held control that goes away must not stay held (held buttons would keep firing).
    if (pressed_) {
        pressed_ = false;
        OnPressChanged(false);
    }
    ApplyTint();
}

void UISelectable::LateUpdate() {
    ApplyTint();
}

void UISelectable::ApplyTint() {
    UIGraphic* g = TargetGraphic();
    if (g == nullptr) return;
    // Leaves out the component's enabled state, unlike IsInteractable(), so disabling the
    // component alone does not grey the graphic.
    const bool usable = interactable && CanvasGroup::GroupsAllowInteraction(gameObject());
    g->SetTint(!usable ? disabledColor : (pressed_ ? pressedColor : normalColor));
}

}  // namespace eng
