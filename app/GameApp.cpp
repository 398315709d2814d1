#include "GameApp.h"

#include <cstdio>
#include <system_error>

#include "GameTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/StandardSystems.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"

namespace brawl {

namespace {
constexpr const char* kBootScene = "Boot";
constexpr int kDefaultHeadlessFrames = 600;  // 12 s of game time when no --frames is given
}  // namespace

std::filesystem::path GameApp::FindAssets(const std::string& flag, const std::string& argv0) {
    std::error_code ec;
    if (!flag.empty()) return std::filesystem::absolute(flag, ec);
    const std::filesystem::path beside = std::filesystem::absolute(argv0, ec).parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return BRAWL_SOURCE_ASSETS;
}

int GameApp::CheckAssets(const std::filesystem::path& assets) {
    eng::AssetDatabase db(assets);
    eng::AssetDatabase::SetCurrent(&db);
    const std::string error = db.CheckAll();
    eng::AssetDatabase::SetCurrent(nullptr);
    if (!error.empty()) {
        std::fprintf(stderr, "brawl: bad asset: %s\n", error.c_str());
        return 1;
    }
    std::printf("assets OK: %s\n", assets.string().c_str());
    return 0;
}

int GameApp::Run(const std::string& argv0) {
    RegisterGameTypes();
    const std::filesystem::path assets = FindAssets(options_.assetsDir, argv0);
    if (options_.checkAssets) return CheckAssets(assets);

    // Saves and the log file live in the data folder; a folder that cannot be used costs this run's
    // saves (kept in memory, said loudly), never the game.
    const eng::DataFolder::Result folder = eng::DataFolder::Resolve(options_.dataDir);
    if (folder.ok()) eng::Debug::OpenLogFile(eng::DataFolder::LogPath(folder.path));
    eng::KeyValueStore::InstallCurrent(folder.ok() ? eng::SqliteKeyValueStore::Open(folder.path)
                                                   : eng::SqliteKeyValueStore::OpenInMemory(folder.error));

    eng::AssetDatabase db(assets);
    eng::AssetDatabase::SetCurrent(&db);
    int code = 0;
    if (options_.headless) {
        code = RunHeadless();
    } else {
        // The window arrives with the renderer; until then a windowed start runs the same frames
        // headless so the boot flow can still be exercised.
        eng::Debug::Log("no window yet: running headless");
        code = RunHeadless();
    }
    eng::AssetDatabase::SetCurrent(nullptr);
    eng::KeyValueStore::InstallCurrent(nullptr);
    eng::Debug::CloseLogFile();
    return code;
}

int GameApp::RunHeadless() {
    eng::StandardSystems systems;  // outlives the engine, which tells it about the last unloads
    eng::Engine engine;
    engine.SetHeadless(true);
    systems.JoinTo(engine);
    eng::SceneFiles::Connect(engine, *eng::AssetDatabase::Current());
    if (engine.LoadScene(kBootScene) == nullptr) {
        std::fprintf(stderr, "brawl: the boot scene could not be loaded (see the log)\n");
        return 1;
    }
    const int frames = options_.frames ? *options_.frames : kDefaultHeadlessFrames;
    for (int i = 0; i < frames; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    eng::Debug::Log("ran " + std::to_string(frames) + " frames headless; scene '" +
                    (engine.ActiveScene() != nullptr ? engine.ActiveScene()->Name() : std::string("none")) +
                    "'");
    return 0;
}

}  // namespace brawl
