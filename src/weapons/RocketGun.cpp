/*
 * Fires a set of homing rockets and finishes the boss when they are spent. Fire starts
 * FireRoutine, which places the marker, collects the rockets, waits and then starts two routines
 * on the gameplay root: DoActivateBullets launches the rockets one by one, and DoMoveBullets
 * steers them at each fixed step. They share the bullets list, where IsLaunched and IsHit carry a
 * rocket from waiting to flying to spent. Collisions, timeouts and lost bodies set IsHit; with no
 * rocket left unspent, KillBoss takes the boss's remaining health, once per firing.
 */
#include "weapons/RocketGun.h"

#include <algorithm>

#include "gameplay/GameRoot.h"
#include "hud/TransformUI.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "player/Player.h"
#include "weapons/AimAnimation.h"

namespace brawl {

namespace {

constexpr float kSensorRange = 10.0f;  // units each sensor ray looks ahead
constexpr float kClimbNear = 2.0f;     // units: at or below this a rocket climbs straight up
constexpr float kClimbFar = 10.0f;     // units: from here on the obstacle ahead is ignored
constexpr float kLowFar = 5.0f;        // units, for the lower ray
constexpr float kLowRayPitch = 45.0f;  // degrees about the world's right axis

float InverseLerp(float a, float b, float v) {
    // The ends must differ, as their gap is the divisor. With a = 2 and b = 10, a v of 6 gives
    // 0.5; values outside the range are clamped.
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

// The node or one of its parents is on the layer.
bool OnLayer(const eng::Transform& node, int layer) {
    for (const eng::Transform* n = &node; n != nullptr; n = n->Parent())
        if (n->gameObject().Layer() == layer) return true;
    return false;
}

int Milliseconds(float seconds) {
    return static_cast<int>(seconds * 1000.0f);
}

}  // namespace

void RocketGun::DeclareFields(eng::Fields<RocketGun>& f) {
    DeclareRocketGunFields(f);
}

void RocketGun::Fire(std::function<void()> allBulletsActivated) {
    bulletsActivatedCallback = std::move(allBulletsActivated);
    // KillBoss does nothing while this is set, so a new firing has to clear it.
    bossFinished_ = false;
    StartRoutine(FireRoutine());
}

eng::Co RocketGun::FireRoutine() {
    eng::Ref<AimAnimation> aim(SpawnAim());
    InitBullets();
    co_await eng::Wait::Milliseconds(Milliseconds(rocketsDelay));
    // This hook lets a subclass ready its racks, and must run before the first rocket leaves.
    BeforeLaunchBullets();
    // The routines run on the root and may outlive the gun, so they get a reference they can test
    // and not a bare pointer.
    eng::Ref<RocketGun> self(this);
    if (GameRoot* root = Root()) {
        root->StartRoutine(DoActivateBullets(self));
        root->StartRoutine(DoMoveBullets(self));
    } else {
        // No level to host the flights: nothing can strike, so the blow falls at once.
        KillBoss();
        if (bulletsActivatedCallback) bulletsActivatedCallback();
    }
    // The marker stays a tenth longer than the planned flight: 2.2 seconds for a FlyingTime of 2.
    co_await eng::Wait::Milliseconds(Milliseconds(settings.FlyingTime * 1.1f));
    if (AimAnimation* marker = aim.Get()) marker->Hide(kAimHideSeconds);
}

std::vector<eng::Transform*> RocketGun::GetBulletsContainer() {
    return {&transform()};
}

void RocketGun::InitBullets() {
    // Collecting the same rockets twice would give each a second listener, so the flag holds until
    // a subclass with new rockets clears it.
    if (isBulletsInited) return;
    isBulletsInited = true;
    bullets.clear();
    for (eng::Transform* container : GetBulletsContainer()) {
        if (container == nullptr) continue;
        for (eng::Rigidbody* body : container->gameObject().GetComponentsInChildren<eng::Rigidbody>(true)) {
            BulletData bullet;
            bullet.Body = body;
            bullet.Shape = body->GetComponent<eng::Collider>();
            bullet.Notifier = body->GetComponent<ColliderNotifier>();
            bullets.push_back(bullet);
        }
    }
    eng::Ref<RocketGun> self(this);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        if (ColliderNotifier* notifier = bullets[i].Notifier.Get()) {
            // The listener knows its rocket by index, so sorting the list or erasing from it would
            // credit hits to the wrong rocket.
            notifier->CollisionEnter.AddListener([self, i](const eng::Collision& collision) {
                if (RocketGun* gun = self.Get()) gun->OnBulletCollision(i, collision);
            });
        } else {
            eng::Debug::LogError("RocketGun: rocket " + std::to_string(i) + " of " + gameObject().Name() +
                                 " has no ColliderNotifier; it can only be spent by time");
        }
    }
    // The rockets pass through the hero and through one another.
    GameRoot* root = Root();
    auto* hero = root != nullptr ? dynamic_cast<Player*>(root->Player()) : nullptr;
    eng::Collider* heroShape = hero != nullptr ? hero->characterController.Get() : nullptr;
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        eng::Collider* a = bullets[i].Shape.Get();
        if (a == nullptr) continue;
        if (heroShape != nullptr) eng::Physics::IgnoreCollision(*a, *heroShape);
        // Starting at i + 1 takes each pair once: 4 rockets make 6 calls.
        for (std::size_t j = i + 1; j < bullets.size(); ++j) {
            if (eng::Collider* b = bullets[j].Shape.Get()) eng::Physics::IgnoreCollision(*a, *b);
        }
    }
}

AimAnimation* RocketGun::SpawnAim() {
    GameRoot* root = Root();
    eng::Transform* target = TargetPoint();
    if (!aimTemplate || root == nullptr || !root->UIContainer || target == nullptr) return nullptr;
    eng::GameObject* marker = eng::Instantiate(*aimTemplate.asset, &root->UIContainer->transform());
    if (marker == nullptr) return nullptr;
    if (auto* anchor = marker->GetComponent<TransformUI>()) {
        anchor->SetAttachedTransform(target);
        anchor->ForceUpdate();
    }
    AimAnimation* animation = marker->GetComponent<AimAnimation>();
    if (animation != nullptr) animation->Play();
    return animation;
}

eng::Co RocketGun::DoActivateBullets(eng::Ref<RocketGun> self) {
    std::size_t count = self ? self->bullets.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The gun may have been destroyed during the wait, so it is resolved again on each pass.
        RocketGun* gun = self.Get();
        if (gun == nullptr) co_return;
        BulletData& bullet = gun->bullets[i];
        eng::Rigidbody* body = bullet.Body.Get();
        eng::Transform* target = TargetPoint();
        if (body == nullptr || target == nullptr) {
            // A rocket that cannot leave (gone, or no boss to fly at) is spent: the blow falls instead.
            bullet.IsHit = true;
            gun->KillBoss();
        } else {
            bullet.IsLaunched = true;
            bullet.launchedAt = eng::Time::TimeSinceStart();
            bullet.ActivatePoint = body->transform().Position();
            // The straight distance over FlyingTime, fixed at launch: 30 units in 2 seconds gives
            // 15 units per second, and a detour makes the flight longer.
            bullet.Speed = glm::distance(bullet.ActivatePoint, target->Position()) / gun->settings.FlyingTime;
            // Detached before physics takes over, so the rocket no longer moves with the gun or
            // jet that carried it.
            body->transform().SetParent(nullptr, true);
            body->gameObject().SetActive(true);
            body->SetIsKinematic(false);
            body->SetUseGravity(false);
        }
        co_await eng::Wait::Seconds(gun->settings.StartDelay);
    }
    if (RocketGun* gun = self.Get()) {
        if (gun->bulletsActivatedCallback) {
            // Moved out and cleared before the call, so it runs once, and a callback that fires
            // the gun again does not have its new one wiped.
            auto callback = std::move(gun->bulletsActivatedCallback);
            gun->bulletsActivatedCallback = nullptr;
            callback();
        }
    }
}

eng::Co RocketGun::DoMoveBullets(eng::Ref<RocketGun> self) {
    while (RocketGun* gun = self.Get()) {
        // Rockets still waiting to launch count as flying, so this loop does not end between two
        // launches.
        const bool flying = std::any_of(gun->bullets.begin(), gun->bullets.end(),
                                        [](const BulletData& b) { return !b.IsHit; });
        if (!flying) {
            gun->KillBoss();
            co_return;
        }
        const float dt = eng::Time::FixedDeltaTime;
        for (std::size_t i = gun->bullets.size(); i-- > 0;) {
            BulletData& bullet = gun->bullets[i];
            if (!bullet.IsLaunched || bullet.IsHit) continue;
            if (!bullet.Body) {
                bullet.IsHit = true;  // destroyed by something else
                continue;
            }
            // Timed from the rocket's own launch, so one that circles or flies off is still spent
            // and lets the loop finish.
            if (eng::Time::TimeSinceStart() - bullet.launchedAt > kFlightLimit * gun->settings.FlyingTime) {
                eng::Debug::Log("RocketGun: a rocket struck nothing in time and is spent");
                gun->Spend(bullet);
                continue;
            }
            gun->Steer(bullet, dt);
        }
        co_await eng::Wait::NextFixedStep();
    }
}

void RocketGun::Steer(BulletData& bullet, float dt) {
    eng::Rigidbody& body = *bullet.Body.Get();
    eng::Transform* target = TargetPoint();
    const glm::vec3 at = body.Position();
    // With no boss the rocket keeps its heading; the next line falls back to it at zero distance
    // too, where there is no direction to normalise.
    glm::vec3 d = target != nullptr ? target->Position() - at : body.transform().Forward();
    d = glm::length(d) > 1e-5f ? glm::normalize(d) : body.transform().Forward();
    eng::Transform& node = body.transform();
    const glm::vec3 sensor = node.ChildCount() > 0 ? node.GetChild(0)->Position() : at;
    const std::uint32_t mask = eng::Layers::GetMask({"Default"});

    glm::vec3 desired = d;
    float distance = 0.0f;
    if (Obstacle(sensor, d, mask, distance)) {
        // The nearer the obstacle, the less is left of the horizontal motion: at 6 units k is 0.5,
        // at 2 or less it is 0 and the rocket goes straight up.
        const float k = InverseLerp(kClimbNear, kClimbFar, distance);
        desired = glm::vec3(d.x * k, 1.0f, d.z * k);
    }
    const glm::vec3 low = glm::angleAxis(glm::radians(kLowRayPitch), eng::Math::Right) * desired;
    if (Obstacle(sensor, glm::normalize(low), mask, distance)) {
        // Works on the direction the first ray may already have bent, so the two cuts multiply:
        // with k at 0.5 and an obstacle 3.5 units off, k2 is 0.5 and a quarter of the horizontal
        // part remains.
        const float k2 = InverseLerp(kClimbNear, kLowFar, distance);
        desired = glm::vec3(desired.x * k2, 1.0f, desired.z * k2);
    }

    bullet.TimeToChangeDirection -= dt;
    if (bullet.TimeToChangeDirection <= 0.0f) {
        // A drift of up to 0.25 either way on x and z, redrawn after 0.5 to 2 seconds, makes the
        // rockets wander apart.
        bullet.RandDirection =
            glm::vec3(eng::Random::Range(-1.0f, 1.0f) * 0.25f, 0.0f, eng::Random::Range(-1.0f, 1.0f) * 0.25f);
        bullet.TimeToChangeDirection = eng::Random::Range(0.5f, 2.0f);
    }

    // Until this time runs out the rocket flies where it points, and the steering worked out above
    // is not applied.
    if (bullet.TimeToGiveControl > 0.0f) {
        bullet.TimeToGiveControl -= dt;
        body.SetVelocity(node.Forward() * bullet.Speed);
        return;
    }
    // Turned to the wanted direction without the drift, so the nose does not follow the wander.
    body.SetRotation(eng::Math::LookRotation(desired));
    const glm::vec3 wanted = (desired + bullet.RandDirection) * bullet.Speed;
    // Closes part of the gap at each step: with dt 0.02 and AngularSpeed 5 it is a tenth. The cap
    // at 1 prevents overshooting when the product is larger.
    body.SetVelocity(glm::mix(body.Velocity(), wanted, std::min(1.0f, dt * settings.AngularSpeed)));
}

bool RocketGun::Obstacle(glm::vec3 from, glm::vec3 direction, std::uint32_t mask, float& distance) const {
    // Neither the gun's other rockets (flying the same way a little ahead) nor the arena's floor (its
    // collider sits under the "Ground" node on the default layer) is something to climb over.
    const int ground = eng::Layers::NameToLayer("Ground");
    for (const eng::Physics::RaycastHit& hit :
         eng::Physics::RaycastAll(from, direction, kSensorRange, mask)) {
        const eng::Collider* struck = hit.collider.Get();
        if (struck == nullptr) continue;
        const bool own = std::any_of(bullets.begin(), bullets.end(),
                                     [struck](const BulletData& b) { return b.Shape.Get() == struck; });
        if (own || OnLayer(struck->transform(), ground)) continue;
        distance = hit.distance;
        return true;
    }
    return false;
}

void RocketGun::Spend(BulletData& bullet) {
    // Set before the destruction, so a collision reported afterwards is ignored by
    // OnBulletCollision.
    bullet.IsHit = true;
    if (eng::Rigidbody* body = bullet.Body.Get()) {
        SpawnHitVfx(body->Position());
        eng::Destroy(&body->gameObject());
    }
}

void RocketGun::OnBulletCollision(std::size_t index, const eng::Collision& collision) {
    if (index >= bullets.size()) return;
    BulletData& bullet = bullets[index];
    // A rocket counts once, and contacts made before its launch are ignored.
    if (bullet.IsHit || !bullet.IsLaunched) return;
    bullet.IsHit = true;
    if (eng::Rigidbody* body = bullet.Body.Get()) eng::Destroy(&body->gameObject());
    if (!collision.contacts.empty()) SpawnHitVfx(collision.contacts.front().point);
    // Searched upwards from the struck object, so a collider on a limb counts as the boss.
    IBoss* struck =
        collision.gameObject != nullptr ? collision.gameObject->GetComponentInParent<IBoss>() : nullptr;
    if (struck != nullptr) struck->Fire(IBoss::BossTrigger::Hit);
}

void RocketGun::KillBoss() {
    if (bossFinished_) return;
    // Both routines may ask for the blow, and the first call wins.
    bossFinished_ = true;
    Boss* boss = TargetBoss();
    if (boss == nullptr) return;
    // Read once before the loop, so the number of hits is bounded even if a hit should not lower
    // the health. With 6 left, 6 hits are sent.
    const int health = boss->Health();
    for (int i = 0; i < health; ++i) {
        if (eng::Transform* point = TargetPoint()) SpawnHitVfx(point->Position());
        boss->Fire(IBoss::BossTrigger::Hit);
    }
}

void RocketGun::SpawnHitVfx(glm::vec3 at) const {
    // Without a template the strike simply shows no effect.
    if (hitVfx) eng::Instantiate(*hitVfx.asset, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace brawl
