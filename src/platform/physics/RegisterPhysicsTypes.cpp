/*
 * Ties the physics component classes to the strings that designer data uses for them: the
 * rigidbody, the three colliders and the character controller through RegisterBody, and FixedJoint
 * alone through Register, in one unconditional pass.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void RegisterPhysicsTypes() {
    ComponentRegistry::RegisterBody<Rigidbody>("Rigidbody");
    ComponentRegistry::RegisterBody<BoxCollider>("BoxCollider");
    ComponentRegistry::RegisterBody<SphereCollider>("SphereCollider");
    ComponentRegistry::RegisterBody<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::RegisterBody<CharacterController>("CharacterController");
    ComponentRegistry::Register<FixedJoint>("FixedJoint");
}

}  // namespace eng
