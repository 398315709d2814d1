#pragma once
// A button that also reports when it is pressed and released, for controls that act while held (the
// press animation that waits at its peak until release). onUp comes before the click, and also comes
// when the press ends without a click: the pointer dragged away, was cancelled, or the control was
// disabled while held, so a listener never sees a press without its release.

#include "platform/ui/Button.h"

namespace eng {

// Press/release notifier with the click of a Button.
class PressNotifier final : public Button {
public:
    UIEvent<> onDown;
    UIEvent<> onUp;

    static void DeclareFields(Fields<PressNotifier>& f);

protected:
    void OnPressChanged(bool pressed) override;
};

}  // namespace eng
