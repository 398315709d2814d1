#pragma once
// A thrown object on its way to the boss. Added to the object at the moment of the throw: it flies in a
// straight line, without gravity, through the hero and the arena's floor, until it strikes something.
// The boss takes one hit per throw however often the object bounces off it; anything else it strikes
// wakes up (an inactive object becomes active) and the object falls like any other. A throw that strikes
// something short of the boss, or passes it by, is a miss: a puff and a word show where.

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
    // Launches the object at the boss's hit point as it will be when the object arrives, by the walk the
    // boss is on (straight ahead with no boss); the flight ignores the
    // arena's walls until it strikes something. The thrower's gameplay root hands both over.
    void Shoot(IBoss* boss, Arena* arena);
    // Where a throw at `boss` aims: its hit point; false with no boss.
    static bool FindTarget(IBoss* boss, glm::vec3& target);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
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
    std::vector<eng::Ref<eng::Collider>> arenaColliders_;
    // On the way to the boss: where it was sent, and the nearest it has come to that point.
    bool inFlight_ = false;
    glm::vec3 flightTarget_{0.0f};
    float closest_ = 0.0f;
    void Missed(glm::vec3 at);
};

}  // namespace brawl
