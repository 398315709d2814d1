/*
 * Answers whether an object's widgets may react, by climbing from the object to the root of its
 * hierarchy, and registers the group's fields by name.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIComponentKind.h"

namespace eng {

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        const auto* g = UIComponentKind::Find<CanvasGroup>(t->gameObject(), UIComponentKind::Group);
        // A disabled group has no say, and an interactable group lower down cannot override one
        // that refuses further up.
        if (g != nullptr && g->Enabled() && !g->interactable) return false;
    }
    return true;
}

void CanvasGroup::DeclareFields(Fields<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace eng
