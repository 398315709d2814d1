#pragma once
// Makes the physics components nameable in designer data ("Rigidbody", "BoxCollider", ...).

namespace eng {

// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, CharacterController and
// FixedJoint with the component registry. Call once at start-up, before any scene or template is read.
void RegisterPhysicsTypes();

}  // namespace eng
