#pragma once
// MenuSettings.PowerMeterSettings: the timing of a push and the rewards the strength tester offers.

#include <vector>

#include <glm/glm.hpp>

#include "gameplay/PowerMeterLevelData.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

struct PowerMeterSettings {
    // MenuSettings.PowerMeterSettings (read through the settings asset).
    static const PowerMeterSettings& Get();  // defined in settings/SettingsAccess.cpp
    // ---- a push
    float ButtonPressTime = 0.25f;               // seconds: button press, and again its release
    float BoardFillTime = 0.35f;                 // seconds: board fill and lamp sweep
    float RewardContainerStartScaleTime = 0.5f;  // seconds into the push when the container pops
    float RewardContainerScaleTime = 0.25f;      // seconds: container pop and item pulse; reward granted then
    eng::AnimationCurve RewardContainerCurve;    // ease of the container pop; default linear
    float HitDownTime = 0.25f;                   // seconds: arrow swing to the hit angle
    float HitUpTime = 0.35f;                     // seconds: arrow back to rest
    eng::AnimationCurve HitUpCurve;              // ease of the return; default linear
    float ExplosionTime = 0.5f;                  // seconds: the arrow's flight after the third push
    eng::AnimationCurve ExplosionMoveCurve;      // ease of that flight; default linear
    float ExplosionRotateHalfSpeed = 720.0f;     // degrees per second of the flying arrow, default 720
    float BodyHitTime = 0.3f;                    // seconds: the whole meter's kick, default 0.3
    glm::vec3 BodyHitPower{0.0f, 0.0f, 2.0f};    // Euler degrees of that kick at force 1
    eng::AnimationCurve BodyHitCurve;            // ease of the kick (one that ends at 0 brings it back)

    // ---- the rewards
    float MaxCoinsPerRewardStep = 100.0f;            // largest batch of coins flying at once, default 100
    int CoinsAmount_r1 = 50;                         // stage 1's coins and the fall-back reward
    std::vector<eng::TemplateRef<>> HatsTemplates;   // hats stage 2 may offer
    int CoinsAmount_r2 = 150;                        // stage 2's coins when the draw gives coins
    int CoinChange = 1;                              // weight of coins against hats at stage 2
    std::vector<eng::TemplateRef<>> SkinsTemplates;  // skins stage 3 may offer
    int HeartChange = 1;                             // weight of a heart against skins at stage 3
    std::vector<PowerMeterStepData> TopSlot;         // fixed rewards for stage 3, tried in order
    std::vector<PowerMeterStepData> MiddleSlot;      // fixed rewards for stage 2, tried in order

    static void DeclareFields(eng::Fields<PowerMeterSettings>& f) {
        f.Add("ButtonPressTime", &PowerMeterSettings::ButtonPressTime)
            .Add("BoardFillTime", &PowerMeterSettings::BoardFillTime)
            .Add("RewardContainerStartScaleTime", &PowerMeterSettings::RewardContainerStartScaleTime)
            .Add("RewardContainerScaleTime", &PowerMeterSettings::RewardContainerScaleTime)
            .Add("RewardContainerCurve", &PowerMeterSettings::RewardContainerCurve)
            .Add("HitDownTime", &PowerMeterSettings::HitDownTime)
            .Add("HitUpTime", &PowerMeterSettings::HitUpTime)
            .Add("HitUpCurve", &PowerMeterSettings::HitUpCurve)
            .Add("ExplosionTime", &PowerMeterSettings::ExplosionTime)
            .Add("ExplosionMoveCurve", &PowerMeterSettings::ExplosionMoveCurve)
            .Add("ExplosionRotateHalfSpeed", &PowerMeterSettings::ExplosionRotateHalfSpeed)
            .Add("BodyHitTime", &PowerMeterSettings::BodyHitTime)
            .Add("BodyHitPower", &PowerMeterSettings::BodyHitPower)
            .Add("BodyHitCurve", &PowerMeterSettings::BodyHitCurve)
            .Add("MaxCoinsPerRewardStep", &PowerMeterSettings::MaxCoinsPerRewardStep)
            .Add("CoinsAmount_r1", &PowerMeterSettings::CoinsAmount_r1)
            .Add("HatsTemplates", &PowerMeterSettings::HatsTemplates)
            .Add("CoinsAmount_r2", &PowerMeterSettings::CoinsAmount_r2)
            .Add("CoinChange", &PowerMeterSettings::CoinChange)
            .Add("SkinsTemplates", &PowerMeterSettings::SkinsTemplates)
            .Add("HeartChange", &PowerMeterSettings::HeartChange)
            .Add("TopSlot", &PowerMeterSettings::TopSlot)
            .Add("MiddleSlot", &PowerMeterSettings::MiddleSlot);
    }
};

}  // namespace brawl
