#include "player/PlayerBullet.h"

#include <algorithm>
#include "gameplay/LevelSettings.h"
#include "gameplay/LevelStats.h"
#include "player/PlayerBulletSettings.h"

#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
#include "core/Sfx.h"
#include "gameplay/Arena.h"
#include "gameplay/IBoss.h"
#include "hud/HitAnnouncer.h"
#include "levelobjects/ColliderNotifier.h"
#include "levelobjects/InteractableObject.h"
#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace brawl {
namespace {

constexpr glm::quat kThrowUnrotated{1.0f, 0.0f, 0.0f, 0.0f};
// Units a throw may fly on beyond its closest pass at the boss before it counts as gone by.
constexpr float kPassedBy = 1.5f;
// Without a marked hit point the throw aims this high above the boss's feet (units).
constexpr float kBossChestHeight = 2.0f;

// The node named "HitPoint" under `root`, or null.
eng::Transform* FindHitPoint(eng::Transform& root) {
    // The root is tested before its children and the search goes depth first, so with several
    // matches the first branch wins.
    if (root.gameObject().Name() == "HitPoint") return &root;
    for (eng::Transform* child : root.Children()) {
        if (eng::Transform* found = FindHitPoint(*child)) return found;
    }
    return nullptr;
}

// An unset effect is skipped, so callers may pass optional templates unchecked.
void Spawn(const eng::TemplateRef<>& effect, glm::vec3 at) {
    if (effect) eng::Instantiate(*effect.asset, at, kThrowUnrotated);
}

}  // namespace

const PlayerBulletSettings& PlayerBullet::settings() {
    return PlayerBulletSettings::Get();
}

void PlayerBullet::Awake() {
    rigid = GetComponent<eng::Rigidbody>();
    // The listeners hold a reference and resolve it on each call, so a notifier that outlives the
    // bullet finds null and does nothing.
    eng::Ref<PlayerBullet> self(this);
    for (ColliderNotifier* notifier : gameObject().GetComponentsInChildren<ColliderNotifier>(true)) {
        const int token = notifier->CollisionEnter.AddListener([self](const eng::Collision& c) {
            if (PlayerBullet* bullet = self.Get()) bullet->HandleCollision(c);
        });
        // The token is kept with its notifier because OnDestroy needs the pair to unsubscribe.
        subscriptions_.push_back({notifier, token});
    }
    const eng::TemplateRef<>& trailTemplate = settings().Trail;
    // A trail that is already set is kept; a new one is parented to the bullet so that it follows
    // the flight.
    if (UseTrail && !trail && trailTemplate) {
        trail = eng::Instantiate(*trailTemplate.asset, transform().Position(), kThrowUnrotated, &transform());
    }
}

void PlayerBullet::OnDestroy() {
    for (const Subscription& s : subscriptions_) {
        if (ColliderNotifier* n = s.notifier.Get()) n->CollisionEnter.RemoveListener(s.token);
    }
    subscriptions_.clear();
    if (eng::GameObject* t = trail.Get()) eng::Destroy(t);
}

void PlayerBullet::OnCollisionEnter(const eng::Collision& collision) {
    // With notifiers subscribed, contacts arrive through them; handling this one too would process
    // the same impact twice.
    if (subscriptions_.empty()) HandleCollision(collision);
}

// Triggers are left out because they only detect overlaps and never block the flight.
std::vector<eng::Collider*> PlayerBullet::OwnColliders() const {
    std::vector<eng::Collider*> colliders;
    for (eng::Collider* c : gameObject().GetComponentsInChildren<eng::Collider>(true)) {
        if (!c->IsTrigger()) colliders.push_back(c);
    }
    return colliders;
}

bool PlayerBullet::FindTarget(IBoss* boss, glm::vec3& target) {
    // The boss's aim node; a boss template without one set aims at its child named "HitPoint", else at
    // a point at chest height over the boss.
    if (boss == nullptr) return false;
    eng::Transform* hitPoint = boss->AimPoint();
    if (hitPoint == nullptr) hitPoint = FindHitPoint(boss->transform());
    if (hitPoint != nullptr) {
        target = hitPoint->Position();
    } else {
        target = boss->transform().Position() + glm::vec3(0.0f, kBossChestHeight, 0.0f);
    }
    return true;
}

void PlayerBullet::IgnoreFlightObstacles(bool ignore) {
    eng::CharacterController* hero = thrower_.Get();
    std::vector<eng::Collider*> heroColliders;
    if (hero != nullptr) {
        for (eng::Collider* c : hero->gameObject().GetComponentsInChildren<eng::Collider>(true)) {
            if (!c->IsTrigger() && c != hero) heroColliders.push_back(c);
        }
    }
    for (eng::Collider* own : OwnColliders()) {
        if (hero != nullptr) eng::Physics::IgnoreCollision(*own, *hero, ignore);
        for (const eng::Ref<eng::Collider>& ref : arenaColliders_) {
            if (eng::Collider* arena = ref.Get()) eng::Physics::IgnoreCollision(*own, *arena, ignore);
        }
        // The hero's own solid parts are ignored in flight by the controller; they only come back here.
        if (!ignore) {
            for (eng::Collider* c : heroColliders) eng::Physics::IgnoreCollision(*own, *c, false);
        }
    }
}

void PlayerBullet::Shoot(IBoss* boss, Arena* arena) {
    eng::Rigidbody* body = rigid.Get();
    if (body == nullptr) {
        eng::Debug::LogError("PlayerBullet on '" + gameObject().Name() + "': no physics body; nothing flies");
        return;
    }
    transform().SetParent(nullptr, true);
    glm::vec3 target{0.0f};
    const bool hasTarget = FindTarget(boss, target);
    // Every solid part of the arena, its floor and each of its walls: a throw from the edge crosses them.
    arenaColliders_.clear();
    if (arena != nullptr) {
        for (eng::Collider* c : arena->gameObject().GetComponentsInChildren<eng::Collider>(true)) {
            if (!c->IsTrigger()) arenaColliders_.emplace_back(c);
        }
    }
    body->SetMass(1.0f);
    body->SetIsKinematic(false);
    IgnoreFlightObstacles(true);
    // Scenery the boss once hurled at the hero was made to pass through the boss for that flight; thrown
    // back, it must be able to strike him.
    if (boss != nullptr) {
        const std::vector<eng::Collider*> own = OwnColliders();
        for (eng::Collider* c : boss->gameObject().GetComponentsInChildren<eng::Collider>(true)) {
            if (c->IsTrigger()) continue;
            for (eng::Collider* mine : own) eng::Physics::IgnoreCollision(*mine, *c, false);
        }
    }
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    // At where the boss will be when the throw gets there: a walking boss is met, not trailed. The
    // flight is straight at a fixed speed, so a few rounds of "time to get there, place by then" settle.
    const float speed = settings().Force;
    if (hasTarget && speed > 0.0f) {
        const glm::vec3 now = target;
        for (int round = 0; round < 3; ++round)
            target = now + boss->MoveAhead(glm::distance(target, body->Position()) / speed);
    }
    inFlight_ = hasTarget;
    flightTarget_ = target;
    closest_ = glm::distance(target, body->Position());
    glm::vec3 direction = hasTarget ? target - body->Position() : transform().Forward();
    if (glm::length(direction) < 1e-5f) direction = transform().Forward();
    body->AddForce(glm::normalize(direction) * settings().Force, eng::Rigidbody::ForceMode::VelocityChange);
}

void PlayerBullet::DropAll() {
    for (InteractableObject* o : gameObject().GetComponentsInChildren<InteractableObject>(true)) o->Drop();
}

void PlayerBullet::Update() {
    // A throw that has passed the boss by without striking it is a miss: it shows, and the object drops
    // back among the scenery instead of flying on out of the arena.
    if (!inFlight_ || isUsed) return;
    const eng::Rigidbody* body = rigid.Get();
    if (body == nullptr) return;
    const float distance = glm::distance(body->Position(), flightTarget_);
    closest_ = std::min(closest_, distance);
    if (distance > closest_ + kPassedBy) Missed(body->Position());
}

void PlayerBullet::Missed(glm::vec3 at) {
    inFlight_ = false;
    if (eng::Rigidbody* body = rigid.Get()) body->SetUseGravity(true);
    IgnoreFlightObstacles(false);
    Spawn(LevelSettings::Get().MissVfx, at);
    if (HitAnnouncer* announcer = HitAnnouncer::TryInstance()) announcer->ShowMiss(at);
}

void PlayerBullet::HandleCollision(const eng::Collision& collision) {
    if (collision.gameObject == nullptr) return;
    // The hero the throw leaves is no obstacle: a touch still buffered from the carry is not a strike.
    if (inFlight_) {
        const eng::CharacterController* hero = thrower_.Get();
        if (hero != nullptr && collision.gameObject->transform().IsChildOf(hero->transform())) return;
    }
    eng::Rigidbody* body = rigid.Get();
    IBoss* boss = collision.gameObject->GetComponentInParent<IBoss>(true);
    if (boss != nullptr && !isUsed) {
        isUsed = true;
        inFlight_ = false;
        ++LevelStats::PlayerHitCount;
        boss->Fire(IBoss::BossTrigger::Hit);
        Sfx::Play("hit_boss");
        if (HitAnnouncer* announcer = HitAnnouncer::TryInstance()) announcer->ShowHit(transform().Position());
        const glm::vec3 at =
            collision.contacts.empty() ? transform().Position() : collision.contacts.front().point;
        Spawn(LevelSettings::Get().HitVfx, at);
        if (body != nullptr) body->SetUseGravity(true);
        for (InteractableObject* o : gameObject().GetComponentsInChildren<InteractableObject>(true)) {
            o->Drop();
            Spawn(o->SpecialHitVFX, o->transform().Position());
        }
        if (CameraController* camera = CameraController::TryInstance()) camera->Shake();
        // Off the boss it is loose scenery again: still passing through the arena's floor it would fall
        // out of the world.
        IgnoreFlightObstacles(false);
        return;
    }
    // Struck something short of the boss: that throw is lost.
    if (inFlight_ && !isUsed) {
        const glm::vec3 at =
            collision.contacts.empty() ? transform().Position() : collision.contacts.front().point;
        inFlight_ = false;
        Spawn(LevelSettings::Get().MissVfx, at);
        if (HitAnnouncer* announcer = HitAnnouncer::TryInstance()) announcer->ShowMiss(at);
    }
    if (body != nullptr) body->SetUseGravity(true);
    if (collision.gameObject->Layer() != eng::Layers::NameToLayer("Ground")) {
        if (auto* struck = collision.gameObject->GetComponentInParent<InteractableObject>(true)) {
            if (struck->gameObject().GetComponentInParent<PlayerBullet>(true) != this)
                struck->HitActivation();
        }
        IgnoreFlightObstacles(false);
        return;
    }
    // A wall of the arena (on the ground layer too) must not drop it through the floor it flew over.
    IgnoreFlightObstacles(false);
    DropAll();
}

}  // namespace brawl
