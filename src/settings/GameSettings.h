#pragma once
// Tuning of the fight: the records of the player, bullets, camera, levels, coins and magnets, each
// declared with the code that reads it.

#include "core/SingletonAsset.h"
#include "settings/DebugSettings.h"

namespace brawl {

class GameSettings : public SingletonAsset<GameSettings> {
public:
    static constexpr const char* AssetName = "GameSettings";

    // Forwarding property read by the gameplay flow's start-up.
    const DebugSettings& GetDebugSettings() const { return DebugSettings::Instance(); }
    // SkinsData forwarding arrives with the cosmetics catalogue (SkinsData).

    static void DeclareFields(eng::Fields<GameSettings>&) {}
};

}  // namespace brawl
