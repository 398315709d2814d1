/*
 * Fires at the boss one shot at a time from a coroutine until it has no health, a shot limit is
 * reached or there is no boss, then calls the caller's callback. FireRoutine first starts the
 * barrel spin, the marker and a side routine that scatters impacts. The counter firing_ ties these
 * together: a new firing raises it, which ends the older impact routine and keeps the older loop
 * from stopping the newer spin.
 */
#include "weapons/Minigun.h"

#include "gameplay/GameRoot.h"
#include "hud/TransformUI.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "weapons/AimAnimation.h"
#include "weapons/RocketGun.h"

namespace brawl {

namespace {

// Prefers AimAttach, then HitPoint, then the boss's own node, so there is a point to aim at
// whichever is set.
eng::Transform* AimAt(Boss& boss) {
    if (boss.AimAttach) return boss.AimAttach.Get();
    return boss.HitPoint ? boss.HitPoint.Get() : &boss.transform();
}

}  // namespace

void Minigun::DeclareFields(eng::Fields<Minigun>& f) {
    DeclareRwKillerFields(f);
    // HitDelay is cut to whole milliseconds for the wait between shots, so its minimum keeps that
    // wait from becoming zero.
    f.Add("Barrel", &Minigun::Barrel)
        .Add("RotatorSpeed", &Minigun::RotatorSpeed)
        .Add("HitVfx", &Minigun::HitVfx)
        .Add("HitDelay", &Minigun::HitDelay)
        .Min(0.02)
        .Add("aimTemplate", &Minigun::aimTemplate)
        .Add("aimTime", &Minigun::aimTime)
        .Min(0.0);
}

void Minigun::Fire(std::function<void()> allBulletsActivated) {
    StartRoutine(FireRoutine(std::move(allBulletsActivated)));
}

eng::Co Minigun::FireRoutine(std::function<void()> allBulletsActivated) {
    const int firing = ++firing_;
    if (eng::Transform* barrel = Barrel.Get()) {
        barrelSpin_.Kill();
        barrelSpin_ = eng::Tweens::RotateLocalEuler(*barrel, glm::vec3(180.0f, 0.0f, 0.0f), RotatorSpeed)
                          .SetSpeedBased()
                          .SetRelative()
                          .SetEase(eng::Tween::Ease::Linear)
                          .SetLoops(-1, eng::Tween::LoopType::Incremental);
    }
    // The marker, as the rocket gun places it.
    GameRoot* root = Root();
    eng::Transform* point = TargetPoint();
    if (aimTemplate && root != nullptr && root->UIContainer && point != nullptr) {
        if (eng::GameObject* marker = eng::Instantiate(*aimTemplate.asset, &root->UIContainer->transform())) {
            if (auto* anchor = marker->GetComponent<TransformUI>()) {
                anchor->SetAttachedTransform(point);
                anchor->ForceUpdate();
            }
            if (auto* aim = marker->GetComponent<AimAnimation>()) {
                aim->Play();
                // The gameplay root hosts this wait, so the marker is hidden even if the weapon is
                // lowered meanwhile.
                if (root != nullptr) root->StartRoutine(HideAimAfter(eng::Ref<AimAnimation>(aim), aimTime));
            }
        }
    }
    Boss* boss = TargetBoss();
    if (boss != nullptr) {
        // The direction is fixed here for the whole firing; if the weapon and the boss's point
        // coincide there is none to normalise, and no impacts are shown.
        const glm::vec3 to = AimAt(*boss)->Position() - transform().Position();
        if (glm::length(to) > 1e-5f) StartRoutine(ImpactRoutine(glm::normalize(to), kImpactInterval));
    }
    // Every shot should count (the boss waits to be finished), but a shot that does not must not keep
    // the hero holding the weapon for good.
    const int shotLimit = (boss != nullptr ? boss->Health() : 0) + kSpareShots;
    for (int shot = 0;; ++shot) {
        // Looked up again after each wait, since the boss may have gone.
        boss = TargetBoss();
        if (boss == nullptr || boss->Health() < 1) break;
        if (shot >= shotLimit) {
            eng::Debug::LogError("Minigun: the boss still has " + std::to_string(boss->Health()) +
                                 " hit points after " + std::to_string(shot) +
                                 " shots; the weapon is lowered");
            break;
        }
        transform().LookAt(AimAt(*boss)->Position());
        boss->Fire(IBoss::BossTrigger::Hit);
        co_await eng::Wait::Milliseconds(static_cast<int>(HitDelay * 1000.0f));
    }
    if (firing == firing_) barrelSpin_.Kill();
    // Reached on each way out of the loop, even with no boss to shoot at.
    if (allBulletsActivated) allBulletsActivated();
}

eng::Co Minigun::ImpactRoutine(glm::vec3 direction, float interval) {
    // FireRoutine has already raised firing_, so this is the current firing's number.
    const int firing = firing_;
    // The rays see the Boss layer alone, so scenery in between does not catch the impacts.
    const std::uint32_t bossMask = eng::Layers::GetMask({"Boss"});
    // Ends with the weapon's use: once it is lowered (deactivated) or fired again.
    while (firing == firing_ && gameObject().ActiveInHierarchy()) {
        eng::Physics::RaycastHit hit;
        if (HitVfx &&
            eng::Physics::Raycast(transform().Position(), direction, hit, eng::Physics::Infinity, bossMask)) {
            const glm::vec3 jitter(eng::Random::Range(-kImpactSpread, kImpactSpread),
                                   eng::Random::Range(-kImpactSpread, kImpactSpread), 0.0f);
            eng::Instantiate(*HitVfx.asset, hit.point + jitter, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        co_await eng::Wait::Seconds(interval);
    }
}

eng::Co Minigun::HideAimAfter(eng::Ref<AimAnimation> aim, float seconds) {
    co_await eng::Wait::Milliseconds(static_cast<int>(seconds * 1000.0f));
    if (AimAnimation* marker = aim.Get()) marker->Hide(RocketGun::kAimHideSeconds);
}

void Minigun::OnDisable() {
    // The spin loops without end, so lowering the weapon in mid-firing has to stop it here.
    barrelSpin_.Kill();
}

}  // namespace brawl
