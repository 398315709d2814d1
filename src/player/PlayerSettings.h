#pragma once
// Tuning of the hero's running, leaping and grabbing (GameSettings.PlayerSettings).

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"
#include "player/FavorModeSettings.h"

namespace brawl {

// GameSettings.PlayerSettings: the hero's speeds and timings.
struct PlayerSettings {
    // GameSettings.PlayerSettings (read through the settings asset).
    static const PlayerSettings& Get();  // defined in settings/SettingsAccess.cpp
    float MoveSpeed = 5.0f;   // running speed, scene units per second before the favor multiplier, default 5
    float JumpSpeed = 25.0f;  // leap speed, scene units per second before the curve, default 25
    // Factor on JumpSpeed sampled at leap progress 0..1. Default none: a curve without keys leaps at the
    // full JumpSpeed all the way.
    eng::AnimationCurve JumpSpeedCurveByTime;
    float JumpTime = 1.0f;  // leap duration, seconds before the attack-speed multiplier, default 1
    // Minimum swipe speed that leaps, in the swipe recognizer's screen units per second, default 100.
    float JumpSensitive = 100.0f;
    float AttackCountdown = 1.0f;  // seconds between automatic grabs, default 1
    FavorModeSettings Favor;

    static void DeclareFields(eng::Fields<PlayerSettings>& f) {
        // Below 0 the hero runs away from where the stick points and leaps against the flick.
        f.Add("MoveSpeed", &PlayerSettings::MoveSpeed)
            .Min(0)
            .Add("JumpSpeed", &PlayerSettings::JumpSpeed)
            .Min(0)
            .Add("JumpSpeedCurveByTime", &PlayerSettings::JumpSpeedCurveByTime)
            .Add("JumpTime", &PlayerSettings::JumpTime)
            .Add("JumpSensitive", &PlayerSettings::JumpSensitive)
            .Add("AttackCountdown", &PlayerSettings::AttackCountdown)
            .Add("Favor", &PlayerSettings::Favor);
    }
};

}  // namespace brawl
