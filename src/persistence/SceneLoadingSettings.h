#pragma once

#include "platform/assets/FieldCodec.h"

namespace brawl {

// Designer values of the loading screen's show and hide animation (in UISettings).
struct SceneLoadingSettings {
    // UISettings.SceneLoadingSettings (read through the settings asset).
    static const SceneLoadingSettings& Get();  // defined in settings/SettingsAccess.cpp
    float StartScale = 0.0f;                   // size factor the screen starts from; default 0
    float TargetScale = 1.0f;                  // size factor it grows to; default 1
    float Time = 0.35f;                        // seconds per show or hide; default 0.35

    static void DeclareFields(eng::Fields<SceneLoadingSettings>& f) {
        f.Add("StartScale", &SceneLoadingSettings::StartScale)
            .Add("TargetScale", &SceneLoadingSettings::TargetScale)
            .Add("Time", &SceneLoadingSettings::Time);
    }
};

}  // namespace brawl
