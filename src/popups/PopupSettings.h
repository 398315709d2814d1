#pragma once
// The window records of the UI settings: the backdrop fade, the button pop-in and the win screen's count-up.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

// UISettings.PopupBgSettings: the dimming backdrop behind a window.
struct PopupBgSettings {
    // UISettings.PopupBgSettings (read through the settings asset).
    static const PopupBgSettings& Get();      // defined in settings/SettingsAccess.cpp
    float FadeTime = 0.3f;                    // seconds, default 0.3
    glm::vec4 Color{0.0f, 0.0f, 0.0f, 0.3f};  // RGBA at full fade-in, default (0, 0, 0, 0.3)

    static void DeclareFields(eng::Fields<PopupBgSettings>& f) {
        f.Add("FadeTime", &PopupBgSettings::FadeTime).Add("Color", &PopupBgSettings::Color);
    }
};

// UISettings.ButtonAppearSettings: a button popping in from nothing.
struct ButtonAppearSettings {
    // UISettings.ButtonAppearSettings (read through the settings asset).
    static const ButtonAppearSettings& Get();  // defined in settings/SettingsAccess.cpp
    float Time = 0.3f;                         // seconds, default 0.3
    eng::AnimationCurve ScaleCurve;            // ease of the scale 0 -> 1; default linear

    static void DeclareFields(eng::Fields<ButtonAppearSettings>& f) {
        f.Add("Time", &ButtonAppearSettings::Time).Add("ScaleCurve", &ButtonAppearSettings::ScaleCurve);
    }
};

// UISettings.WinScreenSettings: timing of the win screen's coin count-up.
struct WinScreenSettings {
    // UISettings.WinScreenSettings (read through the settings asset).
    static const WinScreenSettings& Get();  // defined in settings/SettingsAccess.cpp
    float ScoreShowDelay = 0.3f;            // seconds before the count-up may begin, default 0.3
    float ScoreShowTime = 0.4f;             // seconds the score group takes to appear, default 0.4
    float ScoreCountTime = 1.0f;            // seconds of game time counting 0 -> reward, default 1
    float NextButtonDelay = 0.0f;           // kept for the designers; the window does not read it
    float NextButtonShowTime = 0.0f;        // kept for the designers; the window does not read it

    static void DeclareFields(eng::Fields<WinScreenSettings>& f) {
        f.Add("ScoreShowDelay", &WinScreenSettings::ScoreShowDelay)
            .Add("ScoreShowTime", &WinScreenSettings::ScoreShowTime)
            .Add("ScoreCountTime", &WinScreenSettings::ScoreCountTime)
            .Add("NextButtonDelay", &WinScreenSettings::NextButtonDelay)
            .Add("NextButtonShowTime", &WinScreenSettings::NextButtonShowTime);
    }
};

}  // namespace brawl
