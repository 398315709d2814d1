/*
 * Flips a switch value and keeps its check graphic in step, raising the event only from SetIsOn
 * and only on a real change.
 */
#include "platform/ui/Toggle.h"

#include "platform/assets/FieldCodec.h"
#include "platform/ui/UIGraphic.h"

namespace eng {

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    UISelectable::OnEnable();
    // isOn may have been filled as a declared field, bypassing the setters, so the graphic is
    // matched to it here.
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (UIGraphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::DeclareFields(Fields<Toggle>& f) {
    DeclareSelectableFields(f);
    f.Add("isOn", &Toggle::isOn).Add("graphic", &Toggle::graphic);
}

}  // namespace eng
