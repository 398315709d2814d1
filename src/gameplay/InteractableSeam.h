#pragma once
// What the gameplay flow asks of the loose scenery.
//
// Seam: InteractableObject (grabbable, throwable scenery with its physics body) is not built yet, nor
// are physics body components. The real InteractableObject derives from InteractableSeam (or the seam
// becomes an alias of it) and answers the body questions from its rigid body.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace brawl {

// An interactable object as seen by the level builder and the revive push.
class InteractableSeam : public eng::Component {
public:
    bool IsActive = false;          // active objects can be grabbed and thrown; set by the level builder
    bool IsTutorialPickup = false;  // the first level points at it; set by the level builder

    // False while the object has no physics body (it is then not pushed).
    virtual bool HasBody() const = 0;
    // World position of the body.
    virtual glm::vec3 BodyPosition() const = 0;
    // force in newtons at the centre, falling off to 0 at `radius` (scene units).
    virtual void AddExplosionForce(float force, glm::vec3 centre, float radius) = 0;
};

}  // namespace brawl
