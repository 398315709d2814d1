#include "GameApp.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <system_error>

#include "AssetCheck.h"
#include "BuildInfo.h"
#include "FramePresenter.h"
#include "FrameStats.h"
#include "GameLoop.h"
#include "GameRun.h"
#include "GameTypes.h"
#include "SimulationHash.h"
#include "StartupTimeline.h"
#include "gameplay/ArenaAuthoring.h"
#include "platform/analytics/LocalEventLog.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Worker.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/ErrorWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/text/Font.h"
#include "platform/window/ExternalLinks.h"
#include "platform/window/Window.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace brawl {

namespace {
constexpr const char* kBootScene = "Boot";
}  // namespace

std::filesystem::path GameApp::ExecutableDir(const std::string& argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self.parent_path();
    return std::filesystem::absolute(argv0, ec).parent_path();
}

namespace {
// Where an installed game keeps its read-only files, from the executable's folder (bin/ beside share/).
constexpr const char* kInstalledData = "../share/brawl";
}  // namespace

std::filesystem::path GameApp::FindAssets(const std::string& flag, const std::filesystem::path& exeDir) {
    std::error_code ec;
    if (!flag.empty()) return std::filesystem::absolute(flag, ec);
    for (const std::filesystem::path& candidate : {exeDir / "assets", exeDir / kInstalledData / "assets"}) {
        if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
    return BRAWL_SOURCE_ASSETS;
}

std::vector<std::filesystem::path> GameApp::BakedFontFolders(const std::filesystem::path& exeDir) {
    return {exeDir / "fontcache", (exeDir / kInstalledData / "fontcache").lexically_normal()};
}

int GameApp::CheckAssets(const std::filesystem::path& assets) {
    std::string error;
    {
        eng::Runtime::Options options = eng::Runtime::Options::Bare();
        options.assets = assets;
        eng::Runtime runtime(std::move(options));
        error = runtime.assets()->CheckRequiredFiles();
        if (error.empty()) error = runtime.assets()->CheckAll();
    }
    // Files that read well must also play: every template, scene and level is built once headless.
    if (error.empty()) error = PlayThroughAssets(assets);
    // And end: a level the bot cannot finish within a few minutes is one a player cannot either.
    if (error.empty()) error = PlayLevelsByBot(assets);
    if (!error.empty()) {
        std::fprintf(stderr, "brawl: bad asset: %s\n", error.c_str());
        return 1;
    }
    std::printf("assets OK: %s\n", assets.string().c_str());
    return 0;
}

void GameApp::LogRunHeader() const {
    // What a bug report needs to replay the run: the build, the seed, the flags and when it ran.
    const std::string when = eng::LocalEventLog::UtcText(std::chrono::system_clock::now());
    eng::Debug::Log(std::string("brawl ") + BRAWL_VERSION + " (" + BuildCommit() + "), seed " +
                    std::to_string(options_.seed.value_or(0)) + ", started " + when + ", flags: " +
                    (options_.commandLine.empty() ? std::string("(none)") : options_.commandLine));
}

int GameApp::Run(const std::string& argv0) {
    RegisterGameTypes();
    const std::filesystem::path exeDir = ExecutableDir(argv0);
    const std::filesystem::path assets = FindAssets(options_.assetsDir, exeDir);
    if (options_.checkAssets) return CheckAssets(assets);

    // Saves and the log file live in the data folder; a folder that cannot be used costs this run's
    // saves (kept in memory, said loudly), never the game.
    const eng::DataFolder::Result folder = eng::DataFolder::Resolve(options_.dataDir);
    if (folder.ok()) eng::Debug::OpenLogFile(eng::DataFolder::LogPath(folder.path));
    LogRunHeader();
    eng::Debug::Log("assets: " + assets.string());
    // Baked font atlases: the one made at build time (or installed with the game), then the data folder's.
    {
        std::vector<std::filesystem::path> fontCaches = BakedFontFolders(exeDir);
        if (folder.ok()) fontCaches.push_back(std::filesystem::path(folder.path) / "fontcache");
        eng::Font::SetCacheFolders(std::move(fontCaches));
    }
    dataFolder_ = folder.ok() ? folder.path : std::string();
    // One copy of the game per data folder, held for the whole run: a second copy reads the progress but
    // saves nothing, so the two never mix their progress in one save.
    if (folder.ok()) {
        folderLock_ = eng::DataFolderLock::Take(folder.path);
        if (folderLock_.GetState() == eng::DataFolderLock::State::Unavailable)
            eng::Debug::LogError("data folder: cannot lock " + eng::DataFolder::LockPath(folder.path) + " (" +
                                 folderLock_.Error() +
                                 "); a second copy of the game on it would go unnoticed");
    }
    auto store = [this, &folder]() -> std::unique_ptr<eng::KeyValueStore> {
        if (!folder.ok()) return eng::SqliteKeyValueStore::OpenInMemory(folder.error);
        if (folderLock_.GetState() == eng::DataFolderLock::State::HeldByAnother) {
            const long pid = folderLock_.HolderPid();
            return eng::SqliteKeyValueStore::OpenHeldBack(
                folder.path,
                "the data folder " + folder.path + " is in use by another copy of the game" +
                    (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()),
                "Progress cannot be saved: another copy of the game is running on this save.");
        }
        return eng::SqliteKeyValueStore::Open(folder.path);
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
        code = RunWindowed(store);
    }
    // A browser's run goes on after this (see BrowserFrame), and closes its log when it ends.
    if (windowed_) return code;
    eng::Debug::CloseLogFile();
#if defined(__EMSCRIPTEN__)
    eng::DataFolder::Persist();
#endif
    return code;
}

GameRun::Options GameApp::RunOptions(std::unique_ptr<eng::KeyValueStore> store) const {
    GameRun::Options o;
    o.runtime = eng::Runtime::Options::Headless();
    o.runtime.assets = assets_;
    o.runtime.store = std::move(store);
    o.runtime.developer = options_.dev;
    o.runtime.seed = options_.seed;
    // A headless run lays its UI out (and its bot taps) for the screen it was asked to stand in for.
    if (options_.windowWidth && options_.windowHeight)
        o.runtime.screenSize =
            glm::vec2(static_cast<float>(*options_.windowWidth), static_cast<float>(*options_.windowHeight));
    o.dataFolder = dataFolder_;
    return o;
}

bool GameApp::StartFirstScene(eng::Engine& engine) {
    if (options_.level) {
        if (!GameRun::StartLevel(engine, *options_.level)) {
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
    GameRun run(RunOptions(std::move(store)));
    eng::Engine& engine = run.engine();
    if (!StartFirstScene(engine)) return 1;
    GameLoop loop(options_, run.runtime());
    while (loop.Step()) {
    }
    if (loop.ExitCode() != 0) return loop.ExitCode();
    if (!options_.report.empty() && !loop.Report().Write(options_.report, SimulationHash(engine))) return 1;
    eng::Debug::Log("ran " + std::to_string(loop.Frames()) + " frames headless; scene '" +
                    (engine.ActiveScene() != nullptr ? engine.ActiveScene()->Name() : std::string("none")) +
                    "'");
    return 0;
}

// The window and its renderer, opened while the UI pictures, the font and the save store load on
// workers; null (said on stderr) when either cannot start.
struct GameApp::Screen {
    // First: the video system starts before any worker thread exists (see VideoSession).
    eng::Window::VideoSession video;
    std::future<std::unique_ptr<eng::KeyValueStore>> store;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
};

std::unique_ptr<GameApp::Screen> GameApp::OpenScreen(const StoreOpener& openStore,
                                                     StartupTimeline& timeline) const {
    auto screen = std::make_unique<Screen>();
    eng::Window::Options windowOptions;
    windowOptions.fullscreen = options_.fullscreen;
    if (options_.windowWidth && options_.windowHeight) {
        windowOptions.width = *options_.windowWidth;
        windowOptions.height = *options_.windowHeight;
    }
    // The UI pictures draw on a worker while the window and GL load (tens of milliseconds each), at the
    // density of the window they are drawn in (a fullscreen window's size is known only once it is open:
    // the designed size then, and the renderer follows the real one from the first frame).
    eng::PictureLibrary::StartUISprites(
        windowOptions.fullscreen
            ? 1.0f
            : eng::PictureLibrary::DensityFor(glm::vec2(static_cast<float>(windowOptions.width),
                                                        static_cast<float>(windowOptions.height))));
    // And the font every screen's text is set in (its baked atlas is a megabyte to read and check).
    eng::Label::PreloadFont();
    // So does the save store open: a fresh one writes its schema and waits for the disk's flushes, a few
    // milliseconds on an idle disk and far more on a busy one. Nothing reads it before the run is built.
    screen->store = eng::RunOnWorker(openStore);
    screen->window = eng::Window::Create(windowOptions);
    if (!screen->window) {
        std::fprintf(stderr, "brawl: the window could not be opened: %s; --headless runs without a window\n",
                     eng::Window::LastError().c_str());
        return nullptr;
    }
    eng::Renderer::Options renderOptions;
    renderOptions.samples = options_.msaa.value_or(eng::Renderer::Options::kAutoSamples);
    // The screenshot is read after the last frame was shown, when the window's back buffer is gone.
    renderOptions.keepFrame = !options_.screenshot.empty();
    // Compiled once on a player's first start, read back on every later one. Without a cache folder every
    // start compiles them, which costs time, not the game. WebGL has no program binaries at all.
#if defined(__EMSCRIPTEN__)
    eng::Debug::Log("no program cache: WebGL keeps no program binaries");
#else
    if (const eng::DataFolder::Result cache = eng::DataFolder::ResolveCache(options_.cacheDir); cache.ok()) {
        renderOptions.programCache = std::filesystem::path(cache.path) / "programcache";
    } else {
        eng::Debug::Log("no program cache: " + cache.error);
    }
#endif
    screen->renderer = eng::Renderer::Create(renderOptions);
    if (!screen->renderer) {
        std::fprintf(stderr, "brawl: the renderer could not start (see the log)\n");
        return nullptr;
    }
    timeline.Mark("window");
    eng::Renderer& renderer = *screen->renderer;
    eng::Debug::Log("renderer: " + renderer.DeviceDescription() + ", samples " +
                    std::to_string(renderer.Samples()) +
                    (renderer.DrawsIntoWindow() ? ", drawn straight into the window" : "") + ", " +
                    std::to_string(renderer.ProgramsFromCache()) + " programs from the cache");
    renderer.Resize(screen->window->DrawableSize(), glm::vec2(screen->window->Size()));
    // A full-screen window is as large as the monitor, which only the open window knows.
    eng::Debug::Log("window: " + std::to_string(screen->window->Size().x) + "x" +
                    std::to_string(screen->window->Size().y) + " screen units" +
                    (options_.fullscreen ? ", full screen" : ""));
    return screen;
}

// Declared in the order the desktop's locals were: the loop goes first, the window last.
struct GameApp::WindowedRun {
    explicit WindowedRun(std::chrono::steady_clock::time_point started) : timeline(started) {}
    StartupTimeline timeline;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<GameRun> run;
    FrameStats stats;
    std::unique_ptr<FramePresenter> presenter;
    std::unique_ptr<GameLoop> loop;
};

int GameApp::RunWindowed(const StoreOpener& openStore) {
    auto windowed = std::make_unique<WindowedRun>(started_);
    StartupTimeline& timeline = windowed->timeline;
    timeline.Mark("setup");
    windowed->screen = OpenScreen(openStore, timeline);
    if (!windowed->screen) return 1;
    Screen& screen = *windowed->screen;
    GameRun::Options runOptions = RunOptions(screen.store.get());
    runOptions.runtime.headless = false;
    runOptions.runtime.renderer = screen.renderer.get();
    runOptions.runtime.screenSize = glm::vec2(screen.window->Size());
    windowed->run = std::make_unique<GameRun>(std::move(runOptions));
    GameRun& run = *windowed->run;
    // A person at the window may follow a store link; the bot never opens a browser.
    if (!options_.autoplay) eng::ExternalLinks::SetOpener(eng::ExternalLinks::SystemOpener());
    // A person at the window hears the game; headless runs never open the sound device.
    if (eng::AudioSystem* audio = run.runtime().audio()) {
        audio->Open();
        timeline.Mark("sound");
    }
    eng::Engine& engine = run.engine();
    // One renderer for the whole run: the UI pictures' CPU copies go once they are on the GPU.
    if (run.runtime().render() != nullptr) eng::UITextureRegistry::Instance().SetFreesUploadedPixels(true);
    timeline.Mark("renderer");
    if (!StartFirstScene(engine)) return 1;
    timeline.Mark("first scene");
    // Said once on screen (and already in the log) when progress will not be kept.
    if (const std::string problem = eng::KeyValueStore::Current().SaveProblem(); !problem.empty())
        eng::ErrorWindow::Show(engine, eng::ErrorWindow::Kind::Banner, problem, {});

    windowed->presenter = std::make_unique<FramePresenter>(*screen.window, *screen.renderer,
                                                           run.runtime().render(), windowed->stats, timeline);
    windowed->loop = std::make_unique<GameLoop>(
        options_, run.runtime(), GameLoop::Screen{*screen.window, *screen.renderer, *windowed->presenter});
#if defined(__EMSCRIPTEN__)
    // The browser calls one frame per animation frame (its own pace: no frame cap of ours) and the
    // page stays alive after main returns; BrowserFrame ends the run.
    windowed_ = std::move(windowed);
    emscripten_set_main_loop_arg(&GameApp::BrowserFrame, this, 0, false);
    return 0;
#else
    while (windowed->loop->Step()) {
    }
    return FinishWindowed(*windowed);
#endif
}

GameApp::GameApp(Options options, std::chrono::steady_clock::time_point started)
    : options_(std::move(options)), started_(started) {}
GameApp::~GameApp() = default;

int GameApp::FinishWindowed(WindowedRun& windowed) {
    windowed.presenter->Finish();
    if (!windowed.stats.Empty()) eng::Debug::Log(windowed.stats.Summary());
    if (!options_.screenshot.empty()) {
        if (!windowed.screen->renderer->SaveScreenshotPng(options_.screenshot)) return 1;
        eng::Debug::Log("screenshot written to " + options_.screenshot);
    }
    if (!options_.report.empty() &&
        !windowed.loop->Report().Write(options_.report, SimulationHash(windowed.run->engine())))
        return 1;
    return 0;
}

#if defined(__EMSCRIPTEN__)
void GameApp::BrowserFrame(void* self) {
    GameApp& app = *static_cast<GameApp*>(self);
    if (app.windowed_->loop->Step()) return;
    emscripten_cancel_main_loop();
    const int code = app.FinishWindowed(*app.windowed_);
    app.windowed_.reset();
    eng::Debug::Log("run ended with status " + std::to_string(code));
    eng::Debug::CloseLogFile();
    eng::DataFolder::Persist();
    NotifyPageOfEnd(code);
}

void GameApp::NotifyPageOfEnd(int code) {
    // The page learns the run is over (its driver reads the screenshot and the report then).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM names its arguments $0...
    EM_ASM(
        {
            if (Module.brawlEnded) Module.brawlEnded($0);
        },
        code);
#pragma clang diagnostic pop
}
#endif

}  // namespace brawl
