#pragma once
// A group of interactable objects held together by joints (a stack of crates). A hit by a thrown
// interactable object (or, where allowed, by an obstacle) breaks it: the joints go, the parts become free
// objects of the scene and, a moment later, active scenery of their own.

#include <vector>

#include "levelobjects/ColliderNotifier.h"
#include "levelobjects/InteractableObject.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace brawl {

// The breaking logic on a joined group's root (see the top of this file).
class DestroyableObject : public eng::Component {
public:
    // The tag of scenery that breaks groups with CanDestroyByObstacle set.
    static constexpr const char* ObstacleTag = "Obstacle";
    // Scaled time between the break and the parts turning active.
    static constexpr int ActivationDelayMs = 150;

    bool CanDestroyByObstacle = false;       // obstacles break the group too, default false
    eng::Ref<eng::Rigidbody> leadRigidbody;  // the body that moves the whole group; default none

    // Run-time, collected at creation: every interactable object and joint below the root.
    std::vector<eng::Ref<InteractableObject>> interactableObjects;
    std::vector<eng::Ref<eng::FixedJoint>> joints;

    // Whether a hit breaks the group; true at creation. The boss clears it while it holds the group
    // ready as a bullet and sets it again when it throws the group.
    bool IsEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool enabled) { isEnabled_ = enabled; }

    // Breaks the group: joints destroyed, parts detached (keeping their world placement), this component
    // destroyed, and the parts made active 150 ms of scaled time later unless the root is destroyed first.
    // A second call finds nothing left to do.
    void DestroyJoints();

    void Awake() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<DestroyableObject>& f);

private:
    void OnPartCollision(const eng::Collision& collision);
    static eng::Co ActivateParts(std::vector<eng::Ref<InteractableObject>> parts);

    bool isEnabled_ = true;
    bool broken_ = false;
    struct Subscription {
        eng::Ref<ColliderNotifier> notifier;
        int token;
    };
    std::vector<Subscription> subscriptions_;
};

}  // namespace brawl
