#pragma once

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"

namespace brawl {

// UISettings.PlayerHpBarSettings: the hero's hit-point bar.
struct PlayerHpBarSettings {
    // UISettings.PlayerHpBarSettings (read through the settings asset).
    static const PlayerHpBarSettings& Get();  // defined in settings/SettingsAccess.cpp
    float Time = 0.4f;                        // seconds a lost point takes to fly off, default 0.4
    glm::vec3 Offset{0.0f, 3.2f, 0.0f};  // the bar's place above the hero's feet, units, default (0, 3.2, 0)

    static void DeclareFields(eng::Fields<PlayerHpBarSettings>& f) {
        f.Add("Time", &PlayerHpBarSettings::Time).Add("Offset", &PlayerHpBarSettings::Offset);
    }
};

}  // namespace brawl
