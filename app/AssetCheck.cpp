/*
 * Plays the data through one engine runtime in three passes: each template, then three named
 * scenes, then each level in the settings. The passes share the DataErrors list, which is cleared
 * once at the start, and the `problem` string. Each pass loads something, reports a general error
 * if that failed silently, and calls `run` to advance a few frames. The first error ends the whole
 * check, so later items are not tried.
 */
#include "AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelsSettings.h"
#include "persistence/CrossScene.h"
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
    // The destructor turns the echo back on at every return. It sits outside the block that owns
    // the runtime, so the runtime is torn down first, still without echo.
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
        auto run = [&](const std::string& what) {
            // An error already reported while loading means no frame runs at all, and the error is
            // still attributed to `what`.
            for (int i = 0; i < kFramesPerRun && eng::DataErrors::Count() == 0; ++i)
                engine.Frame(eng::Time::FixedDeltaTime);
            if (eng::DataErrors::Count() > 0 && problem.empty()) problem = FirstError(what);
            return problem.empty();
        };

        // Every template, copied on its own into an empty scene.
        std::vector<std::string> templates;
        // Passing an error code makes a templates folder that cannot be opened give an empty
        // listing instead of an exception.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(assets.Root() / "templates", ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                templates.push_back(std::filesystem::relative(entry.path(), assets.Root()).generic_string());
        }
        // Directory order is unspecified; sorting makes the first problem reported the same from
        // run to run.
        std::sort(templates.begin(), templates.end());
        for (const std::string& path : templates) {
            eng::Scene& scene = engine.CreateScene("Asset check");
            engine.SetActiveScene(scene);
            auto asset = assets.TryLoad<eng::Template>(path);
            // The general message is added only when nothing more specific has been reported.
            if (asset && eng::Instantiate(*asset) == nullptr && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report(path + ": cannot be copied into a scene");
            const bool ok = run(path);
            // Unloaded before the result is looked at, so the scene goes on failure too and the
            // next template starts without it.
            engine.UnloadScene(scene);
            if (!ok) return problem;
        }

        // Every scene but the fight, which needs a level and comes next.
        for (const char* name : {"Boot", "Menu", "PowerMeter"}) {
            if (!std::filesystem::is_regular_file(assets.Root() / "scenes" / (std::string(name) + ".json"),
                                                  ec))
                continue;
            // Clears the shared hand-over data so that none is left set when the scene loads.
            CrossScene::Instance().CurrentData = nullptr;
            if (engine.LoadScene(name) == nullptr && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report(std::string("scenes/") + name + ".json: cannot be loaded");
            if (!run(std::string("scenes/") + name + ".json")) return problem;
        }

        // Every level of the list, built by the fight scene as a player would meet it.
        GameSettings::RegisterAssetKind();
        auto settings = assets.TryLoad<GameSettings>(SingletonAsset<GameSettings>::AssetPath());
        const LevelsSettings* levels = settings ? settings->LevelSettings.Current.get() : nullptr;
        // Without settings or a current level list the count is 0 and the level pass is skipped.
        const int count = levels != nullptr ? levels->Count() : 0;
        for (int level = 0; level < count; ++level) {
            auto data = std::make_shared<MainSceneData>();
            data->CurrentLevel = level;
            data->ExitToMenuOnTheEnd = false;
            CrossScene::Instance().CurrentData = data;
            // Levels are named by zero-based index, so a null third entry reads "level number 2
            // (?)".
            const std::string what =
                "level number " + std::to_string(level) + " (" +
                ((*levels)[level] != nullptr ? (*levels)[level]->Name() : std::string("?")) + ")";
            if (engine.LoadScene("Main") == nullptr && eng::DataErrors::Count() == 0)
                eng::DataErrors::Report("scenes/Main.json: cannot be loaded");
            if (!run(what)) return problem;
        }
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    }
    return problem;
}

}  // namespace brawl
