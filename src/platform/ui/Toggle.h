#pragma once
// An on/off switch: a click flips isOn and notifies; its check graphic is shown only while on.

#include "platform/base/Object.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace eng {

// Toggle control.
class Toggle final : public UISelectable {
public:
    bool IsOn() const { return isOn; }
    // Notifies onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    UIEvent<bool> onValueChanged;

    void OnPointerClick(const PointerEvent& e) override;
    void OnEnable() override;

    static void DeclareFields(Fields<Toggle>& f);

    bool isOn = false;       // default off
    Ref<UIGraphic> graphic;  // the check mark, enabled while on

private:
    void ShowGraphic();
};

}  // namespace eng
