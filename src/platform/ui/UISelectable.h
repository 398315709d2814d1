#pragma once
// Base of the pressable controls (buttons, toggles, text inputs, drop-downs): the interactable flag and
// the colour tint of the target graphic for the normal, pressed and disabled states.

#include <glm/vec4.hpp>

#include "platform/base/Object.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIMember.h"
#include "platform/ui/UIPointerHandler.h"

namespace eng {

template <class Owner>
class Fields;
class UIGraphic;

// A control with interactable / pressed states shown as a tint of its target graphic.
class UISelectable : public UIPointerHandler {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on);
    bool IsInteractable() const override;
    bool IsPressed() const { return pressed_; }

    // The graphic tinted by the state; default the first graphic on the same object.
    UIGraphic* TargetGraphic() const;
    void SetTargetGraphic(UIGraphic* graphic) { targetGraphic = graphic; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Puts the state tint on the target graphic now (it is also refreshed every late update).
    void ApplyTint();

    template <class T>
    static void DeclareSelectableFields(Fields<T>& f);

    bool interactable = true;                           // default true
    Ref<UIGraphic> targetGraphic;                       // default: the graphic on this object
    glm::vec4 normalColor{1.0f};                        // tint, default white
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};  // tint while held, default light grey
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f,
                            0.5f};  // tint when not interactable, default grey, half alpha

protected:
    // Called when the held state changes (press, release, or a release forced by disabling).
    virtual void OnPressChanged(bool) {}

private:
    bool pressed_ = false;
};

template <class T>
void UISelectable::DeclareSelectableFields(Fields<T>& f) {
    f.Add("interactable", Derived<T>(&T::interactable))
        .Add("targetGraphic", Derived<T>(&T::targetGraphic))
        .Add("normalColor", Derived<T>(&T::normalColor))
        .Add("pressedColor", Derived<T>(&T::pressedColor))
        .Add("disabledColor", Derived<T>(&T::disabledColor));
}

}  // namespace eng
