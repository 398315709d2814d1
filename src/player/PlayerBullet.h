#pragma once
// A thrown object on its way to the boss. Added to the object at the moment of the throw: it flies in a
// straight line, without gravity, through the hero and the arena's floor, until it strikes something.
// The boss takes one hit per throw however often the object bounces off it; anything else it strikes
// wakes up (an inactive object becomes active) and the object falls like any other.

#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace eng {
class Collider;
class CharacterController;
}  // namespace eng

namespace brawl {

class Arena;
class ColliderNotifier;
class IBoss;
struct PlayerBulletSettings;

// The throw component (see the top of this file).
class PlayerBullet : public eng::Component {
public:
    eng::Ref<eng::Rigidbody> rigid;   // the object's body, found when added
    bool isUsed = false;              // this throw has already hit the boss
    eng::Ref<eng::GameObject> trail;  // the trail effect following the object
    bool UseTrail = true;             // spawn PlayerBulletSettings.Trail when added, default true

    // Who threw it: the flight ignores this controller until the object strikes something. Set before Shoot.
    void SetThrower(eng::CharacterController* controller) { thrower_ = controller; }
    // Launches the object at the boss's hit point (straight ahead with no boss); the flight ignores the
    // arena's walls until it strikes something. The thrower's gameplay root hands both over.
    void Shoot(IBoss* boss, Arena* arena);
    // Where a throw at `boss` aims: its hit point; false with no boss.
    static bool FindTarget(IBoss* boss, glm::vec3& target);

    void Awake() override;
    void OnDestroy() override;
    // Objects without notifiers report their body's collisions here.
    void OnCollisionEnter(const eng::Collision& collision) override;

    static const PlayerBulletSettings& settings();
    static void DeclareFields(eng::Fields<PlayerBullet>& f) { f.Add("UseTrail", &PlayerBullet::UseTrail); }

private:
    void HandleCollision(const eng::Collision& collision);
    void IgnoreFlightObstacles(bool ignore);
    void DropAll();
    std::vector<eng::Collider*> OwnColliders() const;

    struct Subscription {
        eng::Ref<ColliderNotifier> notifier;
        int token = 0;
    };
    std::vector<Subscription> subscriptions_;
    eng::Ref<eng::CharacterController> thrower_;
    eng::Ref<eng::Collider> arenaCollider_;
};

}  // namespace brawl
