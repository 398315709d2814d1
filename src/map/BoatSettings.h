#pragma once
// How the boat between two islands rides: MenuSettings.BoatSettings.

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

// MenuSettings.BoatSettings.
struct BoatSettings {
    // MenuSettings.BoatSettings (read through the settings asset).
    static const BoatSettings& Get();  // defined in settings/SettingsAccess.cpp
    float MoveSpeed = 6.0f;            // scene units per second along the ride, default 6
    float AngularSpeed = 4.0f;         // share of the remaining turn covered per second, default 4
    eng::AnimationCurve SpeedCurve;    // progress over the whole ride; default linear

    static void DeclareFields(eng::Fields<BoatSettings>& f) {
        f.Add("MoveSpeed", &BoatSettings::MoveSpeed)
            .Range(0.01, 1000)
            .Add("AngularSpeed", &BoatSettings::AngularSpeed)
            .Range(0, 1000)
            .Add("SpeedCurve", &BoatSettings::SpeedCurve);
    }
};

}  // namespace brawl
