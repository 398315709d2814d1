#pragma once
// A drop-down list: a tap opens a list of the options below the control (above it when there is no room
// below), drawn over the whole canvas with a transparent blocker behind it. Picking an option sets the
// value (notifying on a change) and closes the list; a tap anywhere outside the list closes it unchanged.

#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace eng {

class Label;
class GameObject;

// Drop-down list control.
class Dropdown final : public UISelectable {
public:
    const std::vector<std::string>& Options() const { return options; }
    // Replaces the options; the value is clamped to them (-1 when there are none), without notifying.
    void SetOptions(std::vector<std::string> list);
    int Value() const { return value; }
    // Sets the selected index (clamped); notifies onValueChanged on a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    bool IsOpen() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The option buttons' objects of the open list (empty when closed), in option order.
    std::vector<GameObject*> ItemObjects() const;

    UIEvent<int> onValueChanged;

    void OnPointerClick(const PointerEvent& e) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void DeclareFields(Fields<Dropdown>& f);

    std::vector<std::string> options;                   // texts of the rows, default none
    int value = 0;                                      // selected index, default 0
    Ref<Label> captionLabel;                            // shows the selected option
    float itemHeight = 80.0f;                           // canvas units per option row, default 80
    float itemFontSize = 36.0f;                         // canvas units, default 36
    glm::vec4 listColor{0.95f, 0.95f, 0.95f, 1.0f};     // default near white
    glm::vec4 selectedColor{0.75f, 0.85f, 1.0f, 1.0f};  // row of the current value, default pale blue
    glm::vec4 itemTextColor{0.1f, 0.1f, 0.1f, 1.0f};    // default near black

private:
    void RefreshCaption();
    void Pick(int index);

    Ref<GameObject> blocker_;
    Ref<GameObject> list_;
    std::vector<Ref<GameObject>> items_;
};

}  // namespace eng
