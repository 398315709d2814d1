#pragma once
// The rocket gun: an aim marker over the boss, then its rockets leave one after another, fly straight for
// a moment, and home in on the boss, wobbling a little and climbing over whatever stands in their way.
// Each rocket that strikes the boss takes one hit point; once every rocket is spent the finishing blow
// takes the rest. A rocket that strikes nothing is spent all the same after three flight times, so the
// finishing blow (and with it the end of the level) always comes.
//
// The launches and the flights are hosted by the gameplay root: the hero lowers the weapon while its
// rockets are still in the air.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "levelobjects/ColliderNotifier.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/RWKiller.h"

namespace brawl {

class AimAnimation;

// The rockets' flight.
struct RocketGunSettings {
    float StartDelay = 0.2f;    // seconds between two launches, default 0.2
    float AngularSpeed = 4.0f;  // how fast a rocket turns onto its course (blend per second), default 4
    float FlyingTime = 1.0f;    // seconds a rocket would need on a straight line, default 1

    static void DeclareFields(eng::Fields<RocketGunSettings>& f) {
        f.Add("StartDelay", &RocketGunSettings::StartDelay)
            .Min(0.0)
            .Add("AngularSpeed", &RocketGunSettings::AngularSpeed)
            .Min(0.0)
            .Add("FlyingTime", &RocketGunSettings::FlyingTime)
            .Min(0.05);
    }
};

// The rocket gun (see the top of this file).
class RocketGun : public RWKiller {
public:
    // One rocket.
    struct BulletData {
        eng::Ref<eng::Rigidbody> Body;
        eng::Ref<eng::Collider> Shape;
        eng::Ref<ColliderNotifier> Notifier;
        glm::vec3 ActivatePoint{0.0f};    // where it was launched
        float Speed = 0.0f;               // units per second
        glm::vec3 RandDirection{0.0f};    // the current wobble
        float TimeToChangeDirection = 0;  // seconds until the next wobble
        bool IsLaunched = false;
        bool IsHit = false;              // struck something, or spent
        float TimeToGiveControl = 0.3f;  // seconds of straight flight before it homes in, default 0.3
        float launchedAt = 0.0f;         // game time of the launch
    };

    // A rocket still flying this many flight times after its launch is spent.
    static constexpr float kFlightLimit = 3.0f;
    // Seconds the aim marker takes to shrink away.
    static constexpr float kAimHideSeconds = 0.35f;

    std::vector<BulletData> bullets;
    eng::TemplateRef<> hitVfx;  // at each impact; default none
    RocketGunSettings settings;
    eng::TemplateRef<> aimTemplate;  // the marker (a TransformUI with an AimAnimation); default none
    float rocketsDelay = 0.5f;       // seconds between the marker and the first launch, default 0.5

    void Fire(std::function<void()> allBulletsActivated) override;
    // Collects the rockets once.
    void InitBullets();
    // A marker over the boss's HitPoint, playing; null with no template, no boss or no screen for it.
    AimAnimation* SpawnAim();
    // The finishing blow: every hit point the boss has left, each with an impact on it. Once per firing.
    void KillBoss();
    bool IsBulletsInited() const { return isBulletsInited; }

    static void DeclareFields(eng::Fields<RocketGun>& f);
    template <class T>
    static void DeclareRocketGunFields(eng::Fields<T>& f) {
        DeclareRwKillerFields(f);
        f.template Add<eng::TemplateRef<>>("hitVfx", &T::hitVfx)
            .template Add<RocketGunSettings>("settings", &T::settings)
            .template Add<eng::TemplateRef<>>("aimTemplate", &T::aimTemplate)
            .template Add<float>("rocketsDelay", &T::rocketsDelay)
            .Min(0.0);
    }

protected:
    // The nodes whose bodies are the rockets (the rocket gun's own node).
    virtual std::vector<eng::Transform*> GetBulletsContainer();
    virtual void BeforeLaunchBullets() {}

    bool isBulletsInited = false;
    std::function<void()> bulletsActivatedCallback;

private:
    eng::Co FireRoutine();
    static eng::Co DoActivateBullets(eng::Ref<RocketGun> self);
    static eng::Co DoMoveBullets(eng::Ref<RocketGun> self);
    void Steer(BulletData& bullet, float dt);
    void Spend(BulletData& bullet);
    // The nearest collider ahead on `mask` that is not one of this gun's rockets.
    bool Obstacle(glm::vec3 from, glm::vec3 direction, std::uint32_t mask, float& distance) const;
    void OnBulletCollision(std::size_t index, const eng::Collision& collision);
    void SpawnHitVfx(glm::vec3 at) const;

    bool bossFinished_ = false;
};

}  // namespace brawl
