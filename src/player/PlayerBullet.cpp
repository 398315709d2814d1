#include "player/PlayerBullet.h"
#include "gameplay/LevelSettings.h"
#include "player/PlayerBulletSettings.h"

#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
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
// Without a marked hit point the throw aims this high above the boss's feet (units).
constexpr float kBossChestHeight = 2.0f;

// The node named "HitPoint" under `root`, or null.
eng::Transform* FindHitPoint(eng::Transform& root) {
    if (root.gameObject().Name() == "HitPoint") return &root;
    for (eng::Transform* child : root.Children()) {
        if (eng::Transform* found = FindHitPoint(*child)) return found;
    }
    return nullptr;
}

void Spawn(const eng::TemplateRef<>& effect, glm::vec3 at) {
    if (effect) eng::Instantiate(*effect.asset, at, kThrowUnrotated);
}

}  // namespace

const PlayerBulletSettings& PlayerBullet::settings() {
    return PlayerBulletSettings::Get();
}

void PlayerBullet::Awake() {
    rigid = GetComponent<eng::Rigidbody>();
    eng::Ref<PlayerBullet> self(this);
    for (ColliderNotifier* notifier : gameObject().GetComponentsInChildren<ColliderNotifier>(true)) {
        const int token = notifier->CollisionEnter.AddListener([self](const eng::Collision& c) {
            if (PlayerBullet* bullet = self.Get()) bullet->HandleCollision(c);
        });
        subscriptions_.push_back({notifier, token});
    }
    const eng::TemplateRef<>& trailTemplate = settings().Trail;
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
    if (subscriptions_.empty()) HandleCollision(collision);
}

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
    eng::Collider* arena = arenaCollider_.Get();
    std::vector<eng::Collider*> heroColliders;
    if (hero != nullptr) {
        for (eng::Collider* c : hero->gameObject().GetComponentsInChildren<eng::Collider>(true)) {
            if (!c->IsTrigger() && c != hero) heroColliders.push_back(c);
        }
    }
    for (eng::Collider* own : OwnColliders()) {
        if (hero != nullptr) eng::Physics::IgnoreCollision(*own, *hero, ignore);
        if (arena != nullptr) eng::Physics::IgnoreCollision(*own, *arena, ignore);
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
    if (arena != nullptr) arenaCollider_ = arena->gameObject().GetComponentInChildren<eng::Collider>(true);
    body->SetMass(1.0f);
    body->SetIsKinematic(false);
    IgnoreFlightObstacles(true);
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    glm::vec3 direction = hasTarget ? target - body->Position() : transform().Forward();
    if (glm::length(direction) < 1e-5f) direction = transform().Forward();
    body->AddForce(glm::normalize(direction) * settings().Force, eng::Rigidbody::ForceMode::VelocityChange);
}

void PlayerBullet::DropAll() {
    for (InteractableObject* o : gameObject().GetComponentsInChildren<InteractableObject>(true)) o->Drop();
}

void PlayerBullet::HandleCollision(const eng::Collision& collision) {
    if (collision.gameObject == nullptr) return;
    eng::Rigidbody* body = rigid.Get();
    IBoss* boss = collision.gameObject->GetComponentInParent<IBoss>(true);
    if (boss != nullptr && !isUsed) {
        isUsed = true;
        boss->Fire(IBoss::BossTrigger::Hit);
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
