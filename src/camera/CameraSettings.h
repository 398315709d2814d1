#pragma once
// Designer values of the camera's hit shake (in GameSettings).

#include "platform/assets/FieldCodec.h"

namespace brawl {

struct CameraSettings {
    // GameSettings.CameraSettings (read through the settings asset).
    static const CameraSettings& Get();  // defined in settings/SettingsAccess.cpp
    float ShakeDuration = 0.3f;          // seconds, default 0.3
    float ShakeStrength = 3.0f;          // degrees, default 3
    int ShakeVibrato = 10;               // shake impulses in all, default 10

    static void DeclareFields(eng::Fields<CameraSettings>& f) {
        f.Add("ShakeDuration", &CameraSettings::ShakeDuration)
            .Add("ShakeStrength", &CameraSettings::ShakeStrength)
            .Add("ShakeVibrato", &CameraSettings::ShakeVibrato);
    }
};

}  // namespace brawl
