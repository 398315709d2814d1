#pragma once
// The minigun: its barrel spins up, an aim marker sits on the boss for a while, and every HitDelay seconds
// one shot takes one boss hit point until none is left, while impacts flicker over the boss. The loop is
// bounded: should the hits stop counting, it ends after Health x HitDelay and a margin all the same, so
// the hero is never left holding the weapon.

#include <functional>

#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/tween/Tween.h"
#include "weapons/RWKiller.h"

namespace brawl {

// The minigun (see the top of this file).
class Minigun : public RWKiller {
public:
    // Seconds the impact routine waits between two impacts.
    static constexpr float kImpactInterval = 0.1f;
    // Extra shots the loop may take beyond the boss's hit points before it gives up.
    static constexpr int kSpareShots = 3;
    // Units the impacts scatter about the struck point, sideways and up (a boss is some 3 units tall).
    static constexpr float kImpactSpread = 0.6f;

    eng::Ref<eng::Transform> Barrel;  // spins while firing; default none
    float RotatorSpeed = 720.0f;      // barrel spin, degrees per second, default 720
    eng::TemplateRef<> HitVfx;        // impact on the boss; default none
    float HitDelay = 0.2f;            // seconds between two shots, default 0.2
    eng::TemplateRef<> aimTemplate;   // the marker (a TransformUI with an AimAnimation); default none
    float aimTime = 1.5f;             // seconds the marker stays, default 1.5

    void Fire(std::function<void()> allBulletsActivated) override;
    void OnDisable() override;

    static void DeclareFields(eng::Fields<Minigun>& f);

private:
    eng::Co FireRoutine(std::function<void()> allBulletsActivated);
    eng::Co ImpactRoutine(glm::vec3 direction, float interval);
    static eng::Co HideAimAfter(eng::Ref<class AimAnimation> aim, float seconds);

    eng::Tween barrelSpin_;
    int firing_ = 0;  // which firing the impact routine belongs to
};

}  // namespace brawl
