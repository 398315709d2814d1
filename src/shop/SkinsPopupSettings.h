#pragma once
// MenuSettings.SkinsPopupSettings: the timing of the shop's roulette pulses.

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

struct SkinsPopupSettings {
    // MenuSettings.SkinsPopupSettings (read through the settings asset).
    static const SkinsPopupSettings& Get();  // defined in settings/SettingsAccess.cpp

    float RandScaleTimePerElement = 0.12f;  // seconds of one pulse before the curve below, default 0.12
    // Multiplies the pulse time over the roll's progress (0 at the first pulse): the roll slows down.
    eng::AnimationCurve RandScaleTimeCurve;
    // The shape of one pulse over its time; a curve ending at 0 returns the button to its size.
    eng::AnimationCurve RandScaleCurve;

    static void DeclareFields(eng::Fields<SkinsPopupSettings>& f) {
        f.Add("RandScaleTimePerElement", &SkinsPopupSettings::RandScaleTimePerElement)
            .Add("RandScaleTimeCurve", &SkinsPopupSettings::RandScaleTimeCurve)
            .Add("RandScaleCurve", &SkinsPopupSettings::RandScaleCurve);
    }
};

}  // namespace brawl
