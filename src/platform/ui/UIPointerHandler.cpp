/*
 * Gates event delivery, testing liveness first so a destroyed handler never reaches the
 * gameObject() lookup.
 */
#include "platform/ui/UIPointerHandler.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace eng {

bool UIPointerHandler::IsInteractable() const {
    return IsAlive() && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

}  // namespace eng
