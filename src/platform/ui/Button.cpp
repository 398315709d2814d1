#include "platform/ui/Button.h"

#include "platform/assets/FieldCodec.h"

namespace eng {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    // A listener may have destroyed or disabled the button; designer calls still run, as bound.
    const std::vector<UICall> calls = onClickCalls;
    for (const UICall& call : calls) UIActions::Run(call);
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::DeclareFields(Fields<Button>& f) {
    DeclareSelectableFields(f);
    f.Add("onClick", &Button::onClickCalls);
}

}  // namespace eng
