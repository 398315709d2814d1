/*
 * Makes the gameplay components, one UI action and two designer data kinds known to the platform.
 * It has to run before a scene or level asset that uses them is read.
 */
#include "gameplay/RegisterGameplayTypes.h"

#include "gameplay/Arena.h"
#include "gameplay/DataAsset.h"
#include "gameplay/EndGame.h"
#include "gameplay/Game.h"
#include "gameplay/GameLayers.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelStart.h"
#include "gameplay/LevelsSettings.h"
#include "gameplay/SwipeTutorial.h"
#include "gameplay/Tutorial.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"

namespace brawl {

void RegisterGameplayTypes() {
    // Later calls return at once, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameLayers();
    // The text, not the C++ class name, is the lookup key, so renaming a class must leave it
    // alone.
    eng::ComponentRegistry::Register<GameRoot>("GameRoot");
    eng::ComponentRegistry::Register<LevelBuilder>("LevelBuilder");
    eng::ComponentRegistry::Register<LevelStart>("LevelStart");
    eng::ComponentRegistry::Register<Game>("Game");
    eng::ComponentRegistry::Register<Tutorial>("Tutorial");
    eng::ComponentRegistry::Register<SwipeTutorial>("SwipeTutorial");
    eng::ComponentRegistry::Register<EndGame>("EndGame");
    eng::ComponentRegistry::Register<Arena>("Arena");
    // The start window's tap, bound by name in the scene.
    eng::UIActions::Register<LevelStart>("LevelStart.RunGame", &LevelStart::RunGame);

    // Entries of the level list are level records loaded by path, so the list relies on both
    // kinds.
    DataAsset<LevelData>::RegisterAssetKind();
    DataAsset<LevelsSettings>::RegisterAssetKind();
    // The levels/ folder's check (which needs the game settings) is registered with the settings assets.
}

}  // namespace brawl
