/*
 * Binds six component types to the names that data uses for them, so each string must stay equal
 * to what existing scenes and templates contain; renaming a C++ class does not require changing
 * its string.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void RegisterPhysicsTypes() {
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<CharacterController>("CharacterController");
    ComponentRegistry::Register<FixedJoint>("FixedJoint");
}

}  // namespace eng
