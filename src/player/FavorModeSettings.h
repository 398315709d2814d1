#pragma once
// Tuning of favor mode, the timed power-up a run of throws earns (PlayerSettings.Favor).

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

// PlayerSettings.Favor: how favor mode is reached and what it grants.
struct FavorModeSettings {
    int AttacksToActivate = 5;  // favor steps (throws) needed to start favor mode, default 5
    float Duration = 0.0f;      // seconds of favor mode, default 0
    // Extra run speed in favor mode: the multiplier is this + 1. Default 0.
    float MoveSpeedMultiplier = 0.0f;
    // Share (0..1) of the extra run speed granted at favor progress 0..1 before activation. Default none.
    eng::AnimationCurve MoveSpeedCurveUntilActivate;
    // Extra throw and leap speed in favor mode: the multiplier is this + 1. Default 0.
    float AttackSpeedMultiplier = 0.0f;
    // Share (0..1) of the extra throw speed granted at favor progress 0..1; also scales the favor
    // trails. Default none.
    eng::AnimationCurve AttackSpeedCurveUntilActivate;
    glm::vec2 PushForce{0.0f};    // handed to the favor activator (x push, y vertical push), default 0
    float ActivateRadius = 0.0f;  // scene units within which favor mode livens up objects, default 0

    static void DeclareFields(eng::Fields<FavorModeSettings>& f) {
        f.Add("AttacksToActivate", &FavorModeSettings::AttacksToActivate)
            .Add("Duration", &FavorModeSettings::Duration)
            // The multipliers are a bonus over the normal speed: below 0 the hero's throw animation slows
            // down, stops or plays backwards, and a throw that never ends leaves the level unfinished.
            .Add("MoveSpeedMultiplier", &FavorModeSettings::MoveSpeedMultiplier)
            .Min(0)
            .Add("MoveSpeedCurveUntilActivate", &FavorModeSettings::MoveSpeedCurveUntilActivate)
            .Range(0, 1)
            .Add("AttackSpeedMultiplier", &FavorModeSettings::AttackSpeedMultiplier)
            .Min(0)
            .Add("AttackSpeedCurveUntilActivate", &FavorModeSettings::AttackSpeedCurveUntilActivate)
            .Range(0, 1)
            .Add("PushForce", &FavorModeSettings::PushForce)
            .Add("ActivateRadius", &FavorModeSettings::ActivateRadius);
    }
};

}  // namespace brawl
