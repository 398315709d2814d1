/*
 * Connects the game's modules to the engine in two steps that GameRun calls around building its
 * runtime. The first registers asset kinds, required files and folder checks, once per process.
 * The second points the FlowHooks at the level events, camera, ads and fight, and looks up each
 * target when the hook is called, so a hook holds no scene object and copes when there is none.
 */
#include "GameTypes.h"

#include <functional>
#include <map>
#include <string>

#include "boss/RegisterBossTypes.h"
#include "camera/CinemaController.h"
#include "camera/RegisterCameraTypes.h"
#include "core/AnimationCurveAsset.h"
#include "core/FlowHooks.h"
#include "debug/RegisterDebugTypes.h"
#include "gameplay/DataAsset.h"
#include "gameplay/DebugSettings.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelStats.h"
#include "gameplay/LevelsSettings.h"
#include "gameplay/RegisterGameplayTypes.h"
#include "hud/RegisterHudTypes.h"
#include "hud/TransformUI.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "map/RegisterMapTypes.h"
#include "persistence/RegisterPersistenceTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/engine/EngineTypes.h"
#include "player/Boost.h"
#include "player/RegisterPlayerTypes.h"
#include "popups/RegisterPopupTypes.h"
#include "powermeter/RegisterPowerMeterTypes.h"
#include "services/Ads.h"
#include "services/AdsSettings.h"
#include "services/LvlEvents.h"
#include "services/Services.h"
#include "settings/GameSettings.h"
#include "settings/MenuSettings.h"
#include "settings/UISettings.h"
#include "shop/RegisterShopTypes.h"
#include "skins/RegisterSkinTypes.h"
#include "skins/SkinsData.h"
#include "skins/SkinsDataCheck.h"
#include "weapons/RegisterWeaponTypes.h"

namespace brawl {
namespace {

// Registers T's asset kind and files its reader under the exact path the settings check will look
// up: an AssetName of "Foo" gives "settings/Foo.json". A second type with the same AssetName would
// replace the first one's reader.
template <class T>
void AddSettings(
    std::map<std::string, std::function<void(eng::AssetDatabase&, const std::string&)>>& readers) {
    T::RegisterAssetKind();
    readers[std::string("settings/") + T::AssetName + ".json"] =
        [](eng::AssetDatabase& db, const std::string& path) { T::Read(db, path); };
}

}  // namespace

void RegisterGameTypes() {
    // Lasts for the process, so a second GameRun, as in a series of tests, does not register
    // everything again.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEngineTypes();

    AnimationCurveAsset::RegisterAssetKind();
    // What the game cannot start without: the asset check fails on an empty or partial folder.
    for (const char* file : {"scenes/Boot.json", "scenes/Main.json", "scenes/Menu.json",
                             "scenes/PowerMeter.json", "settings/GameSettings.json", "levels/Levels.json"}) {
        eng::AssetDatabase::RegisterRequiredFile(file);
    }
    RegisterGameplayTypes();
    RegisterPlayerTypes();
    RegisterLevelObjectTypes();
    RegisterHudTypes();
    RegisterBossTypes();
    RegisterServicesTypes();
    RegisterPopupTypes();
    RegisterSkinTypes();
    RegisterShopTypes();
    RegisterPowerMeterTypes();
    RegisterMapTypes();
    RegisterCameraTypes();
    RegisterDebugTypes();
    RegisterPersistenceTypes();
    RegisterWeaponTypes();

    // levels/Levels.json is the list; every other file there is one level record.
    eng::AssetDatabase::RegisterFolderCheck("levels", [](eng::AssetDatabase& db, const std::string& path) {
        if (DataAsset<LevelsSettings>::NameOf(path) == "Levels") {
            db.Load<LevelsSettings>(path);
        } else {
            // A record that reads well can still name templates the level list cannot build.
            auto data = db.Load<LevelData>(path);
            SingletonAsset<GameSettings>::RegisterAssetKind();
            // A level is judged against the LevelSettings in GameSettings, so an edit to that
            // asset can make an untouched level file fail here.
            auto settings = db.Load<GameSettings>(SingletonAsset<GameSettings>::AssetPath());
            if (const std::string problem = LevelBuilder::Validate(*data, settings->LevelSettings);
                !problem.empty())
                throw eng::AssetError(path + ": " + problem);
        }
    });
    // Static because the settings check below uses it long after this function has returned.
    static std::map<std::string, std::function<void(eng::AssetDatabase&, const std::string&)>> settings;
    AddSettings<GameSettings>(settings);
    AddSettings<UISettings>(settings);
    AddSettings<MenuSettings>(settings);
    AddSettings<DebugSettings>(settings);
    AddSettings<AdsSettings>(settings);
    // The catalogue must also hold together: its lists point into it and its sets must be wearable.
    settings[SingletonAsset<SkinsData>::AssetPath()] = [](eng::AssetDatabase& db, const std::string& path) {
        // Not added through AddSettings, as this reader does more than read. An empty string from
        // CatalogueProblem means the catalogue holds together; any other text becomes an error led
        // by the file's path.
        if (const std::string problem = CatalogueProblem(*SkinsData::Read(db, path)); !problem.empty())
            throw eng::AssetError(path + ": " + problem);
    };
    // A boost no record names yet is still read, so a broken one is found before it is worn.
    eng::AssetDatabase::RegisterFolderCheck(
        "boosts", [](eng::AssetDatabase& db, const std::string& path) { Boost::Read(db, path); });
    eng::AssetDatabase::RegisterFolderCheck("settings", [](eng::AssetDatabase& db, const std::string& path) {
        // A file with no reader is an error, not skipped: a new settings type needs its
        // AddSettings line above, or its file fails this check.
        auto it = settings.find(path);
        if (it == settings.end()) throw eng::AssetError(path + ": no settings type of this name");
        it->second(db, path);
    });
}

void InstallGameHooks() {
    FlowHooks::isConsentDecided = [] {
        // No Ads counts as decided, so a run without the ad service is not left waiting for an
        // answer nobody can give.
        Ads* ads = Ads::Instance();
        return ads == nullptr || ads->IsDecided();
    };
    FlowHooks::levelStart = [](int number, int count, int loop, const std::string& name) {
        if (LvlEvents* events = LvlEvents::TryInstance()) {
            events->LevelStart(number, count, loop, name);
        } else {
            // The event is dropped, not kept for later; the level itself goes on.
            eng::Debug::LogError("analytics: no LvlEvents in the scene; level_start of " + name +
                                 " not sent");
        }
    };
    FlowHooks::levelFinished = [](bool win, int place, int number, int count, int loop,
                                  const std::string& name) {
        if (LvlEvents* events = LvlEvents::TryInstance()) {
            // The three counts are read at the moment of the call, not passed in, so this hook
            // must fire while LevelStats still holds the finished level's numbers.
            events->LevelFinished(
                win, place, number, count, loop, name,
                {LevelStats::PlayerShootCount, LevelStats::BossShootCount, LevelStats::HpLoseCount});
        } else {
            eng::Debug::LogError("analytics: no LvlEvents in the scene; level_finish of " + name +
                                 " not sent");
        }
    };
    FlowHooks::levelFacts = [](int level) {
        // Filled by position: the normalized id, the name, then the loop. Reordering LevelFacts'
        // fields means reordering these.
        return LevelFacts{LevelBuilder::GetNormalizedLevelId(level), LevelBuilder::GetLevelName(level),
                          LevelBuilder::GetLevelLoop(level)};
    };
    FlowHooks::followPlayer = [](eng::Transform* player, eng::Transform* lookAt) {
        CinemaController* cinema = CinemaController::TryInstance();
        // FollowPlayer is given references, so both transforms must exist; if anything is missing
        // the camera is left as it was, without a message.
        if (cinema != nullptr && player != nullptr && lookAt != nullptr)
            cinema->FollowPlayer(*player, *lookAt);
    };
    FlowHooks::attachMarker = [](eng::GameObject& marker, eng::Transform& target, glm::vec3 offset) {
        // A marker without a TransformUI is left where it is.
        if (auto* anchor = marker.GetComponent<TransformUI>()) {
            anchor->SetAttachedTransform(&target);
            anchor->Offset = offset;
        }
    };
    FlowHooks::isFightUnderWay = [] {
        const GameRoot* root = GameRoot::TryInstance();
        if (root == nullptr) return false;
        const GameRoot::States state = root->CurrentState();
        // Just these two states count as a fight; a new state in which the player fights has to be
        // added here. With no GameRoot the answer is false.
        return state == GameRoot::States::Game || state == GameRoot::States::Tutorial;
    };
    FlowHooks::applyBoost = [](const IBoost& boost) {
        if (GameRoot* root = GameRoot::TryInstance()) {
            // ApplyBoosters takes a list, so the single boost is wrapped in an array of one that
            // lives only for this call. Without a GameRoot the boost is not applied and nothing is
            // logged.
            const IBoost* one[] = {&boost};
            root->ApplyBoosters(one);
        }
    };
}

}  // namespace brawl
