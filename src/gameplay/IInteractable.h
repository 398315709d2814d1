#pragma once
// What the gameplay flow asks of the loose scenery. The real kind is levelobjects' InteractableObject,
// which derives from this and answers from its rigid body; the flow's tests use stand-ins.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace brawl {

// An interactable object as seen by the level builder and the revive push.
class IInteractable : public eng::Component {
public:
    bool IsTutorialPickup = false;  // the first level points at it; set by the level builder

    // Active objects can be grabbed and thrown; the level builder sets the state of what it spawns.
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;

    // False while the object has no physics body (it is then not pushed).
    virtual bool HasBody() const = 0;
    // World position of the body.
    virtual glm::vec3 BodyPosition() const = 0;
    // force in newtons at the centre, falling off to 0 at `radius` (scene units).
    virtual void AddExplosionForce(float force, glm::vec3 centre, float radius) = 0;
};

}  // namespace brawl
