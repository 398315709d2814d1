/*
 * Forwards each press change to onDown or onUp and declares the inherited click calls as a field
 * of this class.
 */
#include "platform/ui/PressNotifier.h"

#include "platform/assets/FieldCodec.h"

namespace eng {

void PressNotifier::OnPressChanged(bool pressed) {
    if (pressed) {
        onDown.Invoke();
    } else {
        onUp.Invoke();
    }
}

void PressNotifier::DeclareFields(Fields<PressNotifier>& f) {
    DeclareSelectableFields(f);
    f.Add("onClick", Derived<PressNotifier>(&Button::onClickCalls));
}

}  // namespace eng
