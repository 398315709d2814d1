#pragma once

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

// UISettings.HitAnnouncerSettings: the exclamation over a hit.
struct HitAnnouncerSettings {
    // UISettings.HitAnnouncerSettings (read through the settings asset).
    static const HitAnnouncerSettings& Get();  // defined in settings/SettingsAccess.cpp
    float ShowTime = 0.8f;                     // seconds fully visible after the latest hit, default 0.8
    float AnimShowTime = 0.2f;                 // seconds of the pop-in, default 0.2
    float AnimHideTime = 0.3f;                 // seconds of the fade-out, default 0.3
    eng::AnimationCurve ScaleCurve;            // easing of the pop-in; none: OutBack

    static void DeclareFields(eng::Fields<HitAnnouncerSettings>& f) {
        f.Add("ShowTime", &HitAnnouncerSettings::ShowTime)
            .Add("AnimShowTime", &HitAnnouncerSettings::AnimShowTime)
            .Add("AnimHideTime", &HitAnnouncerSettings::AnimHideTime)
            .Add("ScaleCurve", &HitAnnouncerSettings::ScaleCurve);
    }
};

}  // namespace brawl
