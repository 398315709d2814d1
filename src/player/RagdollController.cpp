/*
 * Holds a set of physics bodies still until they are needed, then hands them to the simulation.
 * Awake collects them once, inactive children included, and starts them kinematic; SetIsActive
 * later flips them through Switch, and AddForceAtPoint pushes them.
 */
#include "player/RagdollController.h"

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void RagdollController::Awake() {
    rigidbodies.clear();
    colliders.clear();
    for (eng::Rigidbody* body : gameObject().GetComponentsInChildren<eng::Rigidbody>(true)) {
        rigidbodies.emplace_back(body);
    }
    for (eng::Collider* collider : gameObject().GetComponentsInChildren<eng::Collider>(true)) {
        if (!collider->IsTrigger()) colliders.emplace_back(collider);
    }
    Switch(false);
    isActive = false;
}

void RagdollController::SetIsActive(bool value) {
    Switch(value);
    isActive = value;
}

// Leaves isActive untouched, so a direct call changes the physics but not what IsActive() answers.
void RagdollController::Switch(bool isEnable) {
    for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies) {
        if (eng::Rigidbody* body = ref.Get()) body->SetIsKinematic(!isEnable);
    }
    if (auto* animator = GetComponent<eng::Animator>()) animator->SetEnabled(!isEnable);
}

void RagdollController::AddForceAtPoint(glm::vec3 force, glm::vec3 /*point*/) {
    eng::Tweens::KillTweensOf(transform());
    for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies) {
        // Kinematic bodies do not respond to forces, so physics must be switched on before the
        // push.
        if (eng::Rigidbody* body = ref.Get()) body->AddForce(force, eng::Rigidbody::ForceMode::Impulse);
    }
}

}  // namespace brawl
