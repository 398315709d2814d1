#pragma once
// A designer's switch for starting a chosen level instead of the saved one.

#include "core/SingletonAsset.h"

namespace brawl {

class DebugSettings : public SingletonAsset<DebugSettings> {
public:
    static constexpr const char* AssetName = "DebugSettings";

    bool Enabled = false;     // use the values below instead of the saved level; default false
    int Level = 0;            // level number to start; default 0
    bool Loop = true;         // keep replaying that level; default true
    bool ExitToMenu = false;  // go to the map scene when the level ends; default false

    static void DeclareFields(eng::Fields<DebugSettings>& f) {
        f.Add("Enabled", &DebugSettings::Enabled)
            .Add("Level", &DebugSettings::Level)
            .Add("Loop", &DebugSettings::Loop)
            .Add("ExitToMenu", &DebugSettings::ExitToMenu);
    }
};

}  // namespace brawl
