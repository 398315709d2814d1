#include "AssetCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "GameLoop.h"
#include "GameRun.h"
#include "Options.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelsSettings.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/DataErrors.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "settings/GameSettings.h"

namespace brawl {
namespace {

// Frames each scene or level runs: enough for creation, start and the level flow's first states.
constexpr int kFramesPerRun = 5;

// The bot's pass: game time each level may take before it counts as one that cannot end. The shipped
// levels end within 30 s of the bot's play; a level runs headless at hundreds of game seconds a second.
constexpr int kBotSecondsPerLevel = 180;
// The same draws every time, so a level the pass refuses is refused again on the designer's machine.
constexpr std::uint64_t kBotSeed = 1;
// Each level starts from a save holding these coins: a saved balance never reads below 0, so a level that
// takes coins from an empty purse would look like one that pays nothing.
constexpr int kBotStartingCoins = 1000;

// Components without which a scene cannot move on: a scene that lacks one loads and draws, and then
// holds the player for ever (a boot scene with no Loading never leaves the boot scene).
struct SceneNeeds {
    const char* scene;
    std::vector<std::pair<const char*, const char*>> components;  // type, what it does there
};
const SceneNeeds kSceneNeeds[] = {
    {"Boot", {{"Loading", "sends the player on to the first level or the map"}}},
    {"Menu", {{"ZaborRoot", "runs the map"}, {"MenuWindow", "holds the Play button that leaves the map"}}},
    {"PowerMeter", {{"PowerMeterController", "runs the bonus stop and leaves it"}}},
    {"Main",
     {{"GameRoot", "runs the level's flow"},
      {"LevelBuilder", "builds the level"},
      {"LevelStart", "starts the fight"},
      {"Game", "plays the fight"},
      {"EndGame", "ends the level"}}},
};

// The first scene of the table missing a component it needs, as a message; "" when none is.
std::string MissingSceneComponents(eng::AssetDatabase& assets) {
    std::error_code ec;
    for (const SceneNeeds& needs : kSceneNeeds) {
        const std::string path = std::string("scenes/") + needs.scene + ".json";
        if (!std::filesystem::is_regular_file(assets.Root() / path, ec)) continue;
        std::set<std::string> types;
        try {
            types = eng::SceneFiles::ComponentTypes(assets, path);
        } catch (const eng::AssetError& e) {
            return e.what();
        }
        for (const auto& [type, role] : needs.components) {
            if (types.count(type) == 0)
                return path + ": no " + type + " component on any node; the scene needs one (it " + role +
                       ")";
        }
    }
    return "";
}

std::string JoinStates(const std::vector<std::string>& states) {
    std::string text;
    for (const std::string& state : states) text += (text.empty() ? "" : ", ") + state;
    return text.empty() ? std::string("none") : text;
}

// Prefixes the first recorded error with what was being run. The "failed" fallback keeps `front()`
// from being called on an empty vector.
std::string FirstError(const std::string& what) {
    const std::vector<std::string> errors = eng::DataErrors::All();
    return what + ": " + (errors.empty() ? std::string("failed") : errors.front());
}

}  // namespace

std::string PlayThroughAssets(const std::filesystem::path& root) {
    eng::DataErrors::Clear();
    // The check keeps no progress (an in-memory store), and the run's own lines would only be noise.
    eng::Debug::SetEchoToStderr(false);
    struct Restore {
        ~Restore() { eng::Debug::SetEchoToStderr(true); }
    } restore;

    std::string problem;
    {
        eng::Runtime::Options options;
        options.assets = root;
        eng::Runtime runtime(std::move(options));
        eng::AssetDatabase& assets = *runtime.assets();
        eng::Engine& engine = runtime.engine();
        if (problem = MissingSceneComponents(assets); !problem.empty()) return problem;
        auto run = [&](const std::string& what) {
            for (int i = 0; i < kFramesPerRun && eng::DataErrors::Count() == 0; ++i)
                engine.Frame(eng::Time::FixedDeltaTime);
            if (eng::DataErrors::Count() > 0 && problem.empty()) problem = FirstError(what);
            return problem.empty();
        };

        // Every template, copied on its own into an empty scene.
        std::vector<std::string> templates;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(assets.Root() / "templates", ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                templates.push_back(std::filesystem::relative(entry.path(), assets.Root()).generic_string());
        }
        std::sort(templates.begin(), templates.end());
        for (const std::string& path : templates) {
            eng::Scene& scene = engine.CreateScene("Asset check");
            engine.SetActiveScene(scene);
            auto asset = assets.TryLoad<eng::Template>(path);
            if (asset && eng::Instantiate(*asset) == nullptr && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report(path + ": cannot be copied into a scene");
            const bool ok = run(path);
            engine.UnloadScene(scene);
            if (!ok) return problem;
        }

        // Every scene but the fight, which needs a level and comes next.
        for (const char* name : {"Boot", "Menu", "PowerMeter"}) {
            if (!std::filesystem::is_regular_file(assets.Root() / "scenes" / (std::string(name) + ".json"),
                                                  ec))
                continue;
            CrossScene::Instance().CurrentData = nullptr;
            if (engine.LoadScene(name) == nullptr && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report(std::string("scenes/") + name + ".json: cannot be loaded");
            if (!run(std::string("scenes/") + name + ".json")) return problem;
        }

        // Every level of the list, built by the fight scene as a player would meet it.
        GameSettings::RegisterAssetKind();
        auto settings = assets.TryLoad<GameSettings>(SingletonAsset<GameSettings>::AssetPath());
        const LevelsSettings* levels = settings ? settings->LevelSettings.Current.get() : nullptr;
        const int count = levels != nullptr ? levels->Count() : 0;
        // A record listed again builds the same level: each is built once, where it first comes, so a
        // long list of a few records costs its distinct records, not its length.
        std::set<const LevelData*> built;
        for (int level = 0; level < count; ++level) {
            if (!built.insert((*levels)[level]).second) continue;
            const std::string what =
                "level number " + std::to_string(level) + " (" +
                ((*levels)[level] != nullptr ? (*levels)[level]->Name() : std::string("?")) + ")";
            if (!GameRun::StartLevel(engine, level) && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report("scenes/Main.json: cannot be loaded");
            if (!run(what)) return problem;
        }
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    }
    return problem;
}

std::string PlayLevelsByBot(const std::filesystem::path& root) {
    eng::DataErrors::Clear();
    eng::Debug::SetEchoToStderr(false);
    struct Restore {
        ~Restore() { eng::Debug::SetEchoToStderr(true); }
    } restore;

    // The level numbers to play, each record once where it first comes in the list (as in the pass
    // above), with the file it was read from.
    std::vector<std::pair<int, std::string>> played;
    {
        eng::Runtime::Options options = eng::Runtime::Options::Bare();
        options.assets = root;
        eng::Runtime runtime(std::move(options));
        GameSettings::RegisterAssetKind();
        std::shared_ptr<const GameSettings> settings;
        try {
            settings = runtime.assets()->Load<GameSettings>(SingletonAsset<GameSettings>::AssetPath());
        } catch (const eng::AssetError& e) {
            return e.what();
        }
        const LevelsSettings* levels = settings->LevelSettings.Current.get();
        std::set<const LevelData*> seen;
        for (int level = 0; levels != nullptr && level < levels->Count(); ++level) {
            const LevelData* record = (*levels)[level];
            if (seen.insert(record).second)
                played.emplace_back(level, record != nullptr ? record->AssetPath() : std::string("levels/?"));
        }
    }

    // Each level as `--headless --autoplay --level N` plays it: a fresh save, the bot, the run's frame loop.
    Options flags;
    flags.headless = true;
    flags.autoplay = true;
    flags.levels = 1;
    flags.frames = kBotSecondsPerLevel * static_cast<int>(std::lround(1.0f / eng::Time::FixedDeltaTime));
    for (const auto& [level, file] : played) {
        const std::string what = file + ": level number " + std::to_string(level);
        GameRun::Options options;
        options.runtime = eng::Runtime::Options::Headless();
        options.runtime.assets = root;
        options.runtime.seed = kBotSeed;
        GameRun run(std::move(options));
        PlayerData::Instance().SetCoins(kBotStartingCoins);
        if (!GameRun::StartLevel(run.engine(), level)) return FirstError(what);
        flags.level = level;
        GameLoop loop(flags, run.runtime());
        while (loop.Step()) {
        }
        if (loop.ExitCode() != 0 || eng::DataErrors::Count() > 0) return FirstError(what);
        const RunReport& report = loop.Report();
        if (!report.LevelOver()) {
            return what + ": played by the bot, it had not ended after " +
                   std::to_string(kBotSecondsPerLevel) +
                   " seconds of game time (flow states: " + JoinStates(report.States()) +
                   "); check where the level places the hero, the boss and the scenery";
        }
        if (report.CoinsGained() < 0) {
            return what + ": played by the bot, it ended (" + report.Outcome() + ") taking " +
                   std::to_string(-report.CoinsGained()) +
                   " coins from the player; a level pays 0 coins or more";
        }
    }
    return "";
}

}  // namespace brawl
