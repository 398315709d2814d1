#pragma once
// A transparency group: its alpha multiplies into every graphic below it, and it can make the widgets
// below non-interactable (they ignore pointers and show their disabled tint, yet still catch them) or
// let pointers pass through its whole subtree (blocksRaycasts false: nothing below is hit).

#include "platform/scene/Component.h"

namespace eng {

template <class Owner>
class Fields;
class GameObject;

// Alpha, interactability and raycast blocking for a UI subtree.
class CanvasGroup final : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

    // False when an enabled group on the object or above it is not interactable.
    static bool GroupsAllowInteraction(const GameObject& object);

    static void DeclareFields(Fields<CanvasGroup>& f);

    float alpha = 1.0f;          // 0..1, default 1
    bool interactable = true;    // default true
    bool blocksRaycasts = true;  // default true
};

}  // namespace eng
