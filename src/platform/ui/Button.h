#pragma once
// A pressable button: a click (down and up over the same button, no drag in between) calls the code
// listeners, then the designer-bound calls. A non-interactable button shows its disabled tint and
// ignores pointers (while still covering what lies beneath it).

#include <vector>

#include "platform/ui/UIActions.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace eng {

// Click notification for a UI control.
class Button : public UISelectable {
public:
    UIEvent<> onClick;
    std::vector<UICall> onClickCalls;  // designer field "onClick": [{"target": path, "action": name}]

    // Fires the click as if tapped (bot input, keyboard shortcuts); nothing when not interactable.
    void Click();

    void OnPointerClick(const PointerEvent& e) override;

    static void DeclareFields(Fields<Button>& f);
};

}  // namespace eng
