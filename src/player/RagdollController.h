#pragma once
// The hero's body after death: a copy of the hero's primitive parts with physics bodies and colliders,
// posed like the hero and then left to physics.

#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace brawl {

// The component on the ragdoll template. Physics is off (bodies kinematic) until IsActive is set.
class RagdollController : public eng::Component {
public:
    eng::Ref<eng::Transform> Bone;  // root bone of the ragdoll skeleton, default none

    bool IsActive() const { return isActive; }
    // Switches physics on (true) or off, and remembers it.
    void SetIsActive(bool value);
    // Physics on: every body simulated and the ragdoll's own animator (if any) off. Off: the reverse.
    void Switch(bool isEnable);
    // Stops the tweens on the ragdoll's node and gives every body `force` as an impulse. `point` has
    // no effect: the whole ragdoll is pushed alike.
    void AddForceAtPoint(glm::vec3 force, glm::vec3 point);

    const std::vector<eng::Ref<eng::Rigidbody>>& Rigidbodies() const { return rigidbodies; }
    const std::vector<eng::Ref<eng::Collider>>& Colliders() const { return colliders; }

    void Awake() override;

    static void DeclareFields(eng::Fields<RagdollController>& f) { f.Add("Bone", &RagdollController::Bone); }

private:
    bool isActive = false;
    std::vector<eng::Ref<eng::Rigidbody>> rigidbodies;  // every body under the ragdoll
    std::vector<eng::Ref<eng::Collider>> colliders;     // every collider under it that is not a trigger
};

}  // namespace brawl
