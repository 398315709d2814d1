#pragma once

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

// How the coin counter animates a gain (UISettings.ScoreUISettings, and the power meter's own copy).
struct ScoreUISettings {
    // UISettings.ScoreUISettings, and MenuSettings.PowerMeterScoreCounterSettings for the
    // power meter's counter (read through the settings assets).
    static const ScoreUISettings& Get();         // defined in settings/SettingsAccess.cpp
    static const ScoreUISettings& PowerMeter();  // defined in settings/SettingsAccess.cpp
    glm::vec2 SpawnRandRadius{-20.0f, 20.0f};    // min and max of the random start offset, canvas units
    float FlyTime = 0.6f;                        // seconds of a label's flight, default 0.6
    float EndScale = 0.6f;                       // label scale on arrival, default 0.6
    float ScaleTime = 0.6f;                      // seconds of the label's shrink or grow, default 0.6
    eng::AnimationCurve FlyProgressByDistance;   // easing of the flight; none: linear
    eng::AnimationCurve ScaleByDistance;         // easing of the shrink or grow; none: linear
    float DelayFromLast = 0.15f;                 // seconds between the starts of flights, default 0.15
    float LabelScale = 1.25f;                    // the total's pop size, default 1.25
    float LabelScaleTime = 0.25f;                // seconds of the pop, default 0.25
    eng::AnimationCurve LabelScaleCurve;         // easing of the pop; none: linear

    static void DeclareFields(eng::Fields<ScoreUISettings>& f) {
        f.Add("SpawnRandRadius", &ScoreUISettings::SpawnRandRadius)
            .Add("FlyTime", &ScoreUISettings::FlyTime)
            .Add("EndScale", &ScoreUISettings::EndScale)
            .Add("ScaleTime", &ScoreUISettings::ScaleTime)
            .Add("FlyProgressByDistance", &ScoreUISettings::FlyProgressByDistance)
            .Add("ScaleByDistance", &ScoreUISettings::ScaleByDistance)
            .Add("DelayFromLast", &ScoreUISettings::DelayFromLast)
            .Add("LabelScale", &ScoreUISettings::LabelScale)
            .Add("LabelScaleTime", &ScoreUISettings::LabelScaleTime)
            .Add("LabelScaleCurve", &ScoreUISettings::LabelScaleCurve);
    }
};

}  // namespace brawl
