#pragma once
// How the hero walks on the map: MenuSettings.MenuCharacterSettings.

#include "platform/assets/FieldCodec.h"

namespace brawl {

// MenuSettings.MenuCharacterSettings.
struct MenuCharacterSettings {
    // MenuSettings.MenuCharacterSettings (read through the settings asset).
    static const MenuCharacterSettings& Get();  // defined in settings/SettingsAccess.cpp
    float MoveSpeed = 5.0f;                     // scene units per second, default 5

    static void DeclareFields(eng::Fields<MenuCharacterSettings>& f) {
        f.Add("MoveSpeed", &MenuCharacterSettings::MoveSpeed).Range(0.01, 1000);
    }
};

}  // namespace brawl
