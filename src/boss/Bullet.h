#pragma once
// A boss bullet: a few pieces of throwable scenery held together under a DestroyableObject. The boss
// pulls it into its hands, hurls it at the hero; it hurts the hero on contact and falls apart on its
// first impact, leaving its parts as ordinary scenery the hero can throw back.

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "levelobjects/DestroyableObject.h"
#include "levelobjects/InteractableObject.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace brawl {

class Boss;

// The component on the root of a bullet template (see the top of this file).
class Bullet : public eng::Component {
public:
    static constexpr float HarmlessAfter = 0.2f;  // seconds after the break during which it still hurts
    static constexpr const char* PlayerTag = "Player";

    eng::Ref<::brawl::DestroyableObject> DestroyableObject;  // the compound holding the parts together
    glm::vec3 AdditionalAim{0.0f};                           // added to the target point, default (0, 0, 0)
    // The trail behind each flying part; default none, which takes the thrown objects' own trail
    // (GameSettings.PlayerBulletSettings.Trail), so hurled and thrown scenery look alike.
    eng::TemplateRef<> Trail;

    // The boss that made this bullet: a dead boss's bullets do no harm. Set by the charge.
    eng::Ref<Boss> Owner;

    void Awake() override;
    void OnDestroy() override;

    // Sends the bullet at a world point at `speed` units per second.
    void Launch(glm::vec3 target, float speed);
    // Lets the bullet's colliders meet the arena (true) or pass through it (false).
    void SwitchGround(bool useGround);
    // The boss never strikes itself with its own bullet (it is pulled into its hands).
    void IgnoreThrower(eng::GameObject& thrower);
    // Breaks the bullet apart.
    void DestroyBullet();

    bool IsDestroying() const { return isDestroying_; }
    bool PlayerHit() const { return playerHit_; }
    const std::vector<eng::Ref<eng::Rigidbody>>& Rigidbodies() const { return rigidbodies_; }

    static void DeclareFields(eng::Fields<Bullet>& f);

private:
    void OnCollision(const eng::Collision& collision);
    eng::Co LaunchRoutine(eng::Ref<eng::Rigidbody> body, glm::vec3 point, float speed);
    eng::Co Removal();
    std::vector<eng::Collider*> ArenaColliders() const;

    bool isDestroying_ = false;
    bool playerHit_ = false;
    std::vector<eng::Ref<eng::Rigidbody>> rigidbodies_;
    std::vector<eng::Ref<eng::Collider>> colliders_;
    std::vector<eng::Ref<InteractableObject>> interactables_;
    std::vector<std::pair<eng::Ref<InteractableObject>, eng::Ref<eng::GameObject>>> trails_;
    struct Subscription {
        eng::Ref<ColliderNotifier> notifier;
        int token;
    };
    std::vector<Subscription> subscriptions_;
    eng::RoutineHandle routine_;
};

}  // namespace brawl
