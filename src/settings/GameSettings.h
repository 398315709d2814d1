#pragma once
// Tuning of the fight: the records of the player, bullets, camera, levels, coins and magnets, each
// declared with the code that reads it.

#include "boss/RegisterBossTypes.h"
#include "camera/CameraSettings.h"
#include "core/SingletonAsset.h"
#include "gameplay/DebugSettings.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RegisterGameplayTypes.h"
#include "levelobjects/Coin.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "player/Magnet.h"
#include "player/PlayerBulletSettings.h"
#include "player/PlayerSettings.h"
#include "player/RegisterPlayerTypes.h"

namespace brawl {

class GameSettings : public SingletonAsset<GameSettings> {
public:
    static constexpr const char* AssetName = "GameSettings";

    // Forwarding property read by the gameplay flow's start-up.
    const DebugSettings& GetDebugSettings() const { return DebugSettings::Instance(); }
    // SkinsData forwarding arrives with the cosmetics catalogue (SkinsData).

    // Records in file order; PlayerSettings, PlayerBulletSettings and CameraSettings come before
    // LevelSettings, CoinSettings and Magnet after it, each added with the code that reads it.
    ::brawl::PlayerSettings PlayerSettings;              // the hero's running, leaping and grabbing
    ::brawl::PlayerBulletSettings PlayerBulletSettings;  // thrown objects and the trail of every bullet
    ::brawl::CameraSettings CameraSettings;              // camera shake
    ::brawl::LevelSettings LevelSettings;                // level building and level data
    ::brawl::CoinSettings CoinSettings;                  // coins on the level
    ::brawl::MagnetSettings Magnet;                      // the magnet boost's pull

    // The level list names level files and arena templates, and the player template names the hero's
    // components, so their kinds are registered with this asset's own (before any file is read or
    // checked).
    static void RegisterAssetKind() {
        RegisterGameplayTypes();
        RegisterPlayerTypes();
        RegisterLevelObjectTypes();  // the pickables' kinds
        RegisterBossTypes();         // boss templates
        SingletonAsset<GameSettings>::RegisterAssetKind();
    }

    static void DeclareFields(eng::Fields<GameSettings>& f) {
        f.Add("PlayerSettings", &GameSettings::PlayerSettings)
            .Add("PlayerBulletSettings", &GameSettings::PlayerBulletSettings)
            .Add("CameraSettings", &GameSettings::CameraSettings)
            .Add("LevelSettings", &GameSettings::LevelSettings)
            .Required()
            .Add("CoinSettings", &GameSettings::CoinSettings)
            .Add("Magnet", &GameSettings::Magnet);
    }
};

}  // namespace brawl
