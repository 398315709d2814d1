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
#include "settings/GameSettings.h"

namespace brawl {

void RegisterGameplayTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameLayers();
    eng::ComponentRegistry::Register<GameRoot>("GameRoot");
    eng::ComponentRegistry::Register<LevelBuilder>("LevelBuilder");
    eng::ComponentRegistry::Register<LevelStart>("LevelStart");
    eng::ComponentRegistry::Register<Game>("Game");
    eng::ComponentRegistry::Register<Tutorial>("Tutorial");
    eng::ComponentRegistry::Register<SwipeTutorial>("SwipeTutorial");
    eng::ComponentRegistry::Register<EndGame>("EndGame");
    eng::ComponentRegistry::Register<Arena>("Arena");

    DataAsset<LevelData>::RegisterAssetKind();
    DataAsset<LevelsSettings>::RegisterAssetKind();
    // levels/Levels.json is the list; every other file there is one level record.
    eng::AssetDatabase::RegisterFolderCheck("levels", [](eng::AssetDatabase& db, const std::string& path) {
        if (DataAsset<LevelsSettings>::NameOf(path) == "Levels") {
            db.Load<LevelsSettings>(path);
        } else {
            // A record that reads well can still name templates the level list cannot build.
            auto data = db.Load<LevelData>(path);
            SingletonAsset<GameSettings>::RegisterAssetKind();
            auto settings = db.Load<GameSettings>(SingletonAsset<GameSettings>::AssetPath());
            if (const std::string problem = LevelBuilder::Validate(*data, settings->LevelSettings);
                !problem.empty())
                throw eng::AssetError(path + ": " + problem);
        }
    });
}

}  // namespace brawl
