#pragma once

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"

namespace brawl {

// GameSettings.PlayerBulletSettings: how a thrown object flies at the boss (boss bullets share the trail).
struct PlayerBulletSettings {
    // GameSettings.PlayerBulletSettings (read through the settings asset).
    static const PlayerBulletSettings& Get();  // defined in settings/SettingsAccess.cpp
    float Force = 30.0f;                       // launch speed, units per second, default 30
    eng::TemplateRef<> Trail;                  // trail effect following a thrown object; default none

    static void DeclareFields(eng::Fields<PlayerBulletSettings>& f) {
        f.Add("Force", &PlayerBulletSettings::Force).Add("Trail", &PlayerBulletSettings::Trail);
    }
};

}  // namespace brawl
