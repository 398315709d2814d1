#include "GameApp.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "Autoplay.h"
#include "GameTypes.h"
#include "gameplay/ArenaAuthoring.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "platform/window/Window.h"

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
    eng::Runtime::Options options = eng::Runtime::Options::Bare();
    options.assets = assets;
    eng::Runtime runtime(std::move(options));
    const std::string error = runtime.assets()->CheckAll();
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
    auto store = [&folder] {
        return folder.ok() ? eng::SqliteKeyValueStore::Open(folder.path)
                           : eng::SqliteKeyValueStore::OpenInMemory(folder.error);
    };
    assets_ = assets;

    if (!options_.generateArena.empty()) {
        if (!options_.dev) {
            std::fprintf(stderr, "brawl: --generate-arena is an authoring command and needs --dev\n");
            return 2;
        }
        eng::Runtime::Options authoring = eng::Runtime::Options::Bare();
        authoring.assets = assets;
        authoring.store = store();
        eng::Runtime runtime(std::move(authoring));
        const std::string problem = GenerateArenaTemplate(*runtime.assets(), options_.generateArena);
        if (!problem.empty()) {
            std::fprintf(stderr, "brawl: %s\n", problem.c_str());
            return 1;
        }
        std::printf("arena '%s' generated\n", options_.generateArena.c_str());
        return 0;
    }
    int code = 0;
    if (options_.headless) {
        code = RunHeadless(store());
    } else {
        code = RunWindowed(store());
    }
    eng::Debug::CloseLogFile();
    return code;
}

eng::Runtime::Options GameApp::RuntimeOptions(std::unique_ptr<eng::KeyValueStore> store) const {
    eng::Runtime::Options o = eng::Runtime::Options::Headless();
    o.assets = assets_;
    o.store = std::move(store);
    o.developer = options_.dev;
    o.seed = options_.seed;
    return o;
}

void GameApp::StartRun(eng::Runtime& runtime) const {
    InstallFlowHooks();  // the hooks belong to the run
    // Developer keys and the designer's debug level exist only in developer runs.
    GameRoot::DevKeysEnabled = runtime.Developer();
    GameRoot::DebugSettingsApply = runtime.Developer();
    GameRoot::DevInput = runtime.input() != nullptr ? &runtime.input()->State() : nullptr;
}

bool GameApp::StartFirstScene(eng::Engine& engine) {
    if (options_.level) {
        // A chosen level skips the boot rule and replays that level; it never exits to the map.
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = *options_.level;
        data->ExitToMenuOnTheEnd = false;
        CrossScene::Instance().CurrentData = data;
        if (engine.LoadScene("Main") == nullptr) {
            std::fprintf(stderr, "brawl: the scene \"Main\" could not be loaded (see the log)\n");
            return false;
        }
        return true;
    }
    if (engine.LoadScene(kBootScene) == nullptr) {
        std::fprintf(stderr, "brawl: the boot scene could not be loaded (see the log)\n");
        return false;
    }
    return true;
}

int GameApp::RunHeadless(std::unique_ptr<eng::KeyValueStore> store) {
    eng::Runtime runtime(RuntimeOptions(std::move(store)));
    StartRun(runtime);
    eng::Engine& engine = runtime.engine();
    if (!StartFirstScene(engine)) return 1;
    const int frames = options_.frames ? *options_.frames : kDefaultHeadlessFrames;
    for (int i = 0; i < frames; ++i) {
        if (options_.autoplay) {
            for (const eng::InputEvent& e : Autoplay::EventsFor(i, runtime.ScreenSize())) runtime.Feed(e);
        }
        engine.Frame(eng::Time::FixedDeltaTime);
    }
    eng::Debug::Log("ran " + std::to_string(frames) + " frames headless; scene '" +
                    (engine.ActiveScene() != nullptr ? engine.ActiveScene()->Name() : std::string("none")) +
                    "'");
    return 0;
}

int GameApp::RunWindowed(std::unique_ptr<eng::KeyValueStore> store) {
    using Clock = std::chrono::steady_clock;
    auto sinceStart = [this] {
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count());
    };
    std::string startupTimes;
    eng::Window::Options windowOptions;
    windowOptions.fullscreen = options_.fullscreen;
    std::unique_ptr<eng::Window> window = eng::Window::Create(windowOptions);
    if (!window) {
        std::fprintf(stderr, "brawl: the window could not be opened (see the log); try --headless\n");
        return 1;
    }
    std::unique_ptr<eng::Renderer> renderer = eng::Renderer::Create();
    if (!renderer) {
        std::fprintf(stderr, "brawl: the renderer could not start (see the log)\n");
        return 1;
    }
    startupTimes += "window " + sinceStart() + " ms";
    eng::Debug::Log("renderer: " + renderer->DeviceDescription());
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));

    eng::Runtime::Options runOptions = RuntimeOptions(std::move(store));
    runOptions.headless = false;
    runOptions.renderer = renderer.get();
    runOptions.screenSize = glm::vec2(window->Size());
    eng::Runtime runtime(std::move(runOptions));
    StartRun(runtime);
    eng::Engine& engine = runtime.engine();
    startupTimes += ", renderer " + sinceStart() + " ms";
    if (!StartFirstScene(engine)) return 1;
    startupTimes += ", first scene " + sinceStart() + " ms";

    auto last = Clock::now();
    std::vector<eng::InputEvent> events;
    int frames = 0;
    while (!options_.frames || frames < *options_.frames) {
        events.clear();
        const bool open = window->PollEvents(events);
        for (const eng::InputEvent& e : events) {
            runtime.Feed(e);
            if (e.type == eng::InputEvent::Type::Resized) {
                renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
                runtime.SetScreenSize(glm::vec2(window->Size()));
            }
        }
        if (!open) break;
        if (options_.autoplay) {
            for (const eng::InputEvent& e : Autoplay::EventsFor(frames, runtime.ScreenSize()))
                runtime.Feed(e);
        }
        const auto now = Clock::now();
        float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        if (window->IsMinimized()) {
            // The game's clock stops while nobody can see it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        if (options_.frames) delta = eng::Time::FixedDeltaTime;  // counted runs are the same run every time
        engine.Frame(delta);
        window->SwapBuffers();
        if (frames == 0) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
            eng::Debug::Log("first frame presented " + std::to_string(ms) + " ms after start (" +
                            startupTimes + ")");
        }
        ++frames;
        const int fps = eng::Time::TargetFrameRate();
        if (fps > 0 && !options_.frames) {
            const auto next =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }
    if (!options_.screenshot.empty()) {
        if (!renderer->SaveScreenshotPng(options_.screenshot)) return 1;
        eng::Debug::Log("screenshot written to " + options_.screenshot);
    }
    return 0;
}

}  // namespace brawl
