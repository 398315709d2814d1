#include "GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "AssetCheck.h"
#include "Autoplay.h"
#include "GameTypes.h"
#include "RunReport.h"
#include "SimulationHash.h"
#include "gameplay/ArenaAuthoring.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/DataErrors.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/UIRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ErrorWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/text/Font.h"
#include "platform/window/ExternalLinks.h"
#include "platform/window/Window.h"
#include "services/Services.h"

namespace brawl {

namespace {
constexpr const char* kBootScene = "Boot";
constexpr int kDefaultHeadlessFrames = 600;  // 12 s of game time when no --frames is given
// A run that ends with its level (--autoplay headless, or --report) still stops after 10 minutes of
// game time, as "unfinished", so a level that cannot end never holds a headless run for good.
constexpr int kLevelRunFrameCap = 30000;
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
    if (!error.empty()) {
        std::fprintf(stderr, "brawl: bad asset: %s\n", error.c_str());
        return 1;
    }
    std::printf("assets OK: %s\n", assets.string().c_str());
    return 0;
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
    eng::Debug::Log("assets: " + assets.string());
    // Baked font atlases: the one made at build time (or installed with the game), then the data folder's.
    {
        std::vector<std::filesystem::path> fontCaches = BakedFontFolders(exeDir);
        if (folder.ok()) fontCaches.push_back(std::filesystem::path(folder.path) / "fontcache");
        eng::Font::SetCacheFolders(std::move(fontCaches));
    }
    dataFolder_ = folder.ok() ? folder.path : std::string();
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
        code = RunWindowed(store);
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

// The event log and the local ad network of one run: installed once the run exists, and the buffered
// events written out (and the network dropped, its screens belonging to the engine) before it ends.
class GameApp::RunServices {
public:
    RunServices(const std::string& dataFolder, bool dev) {
        StartServices(dataFolder, dev, eng::Random::CurrentSeed());
    }
    ~RunServices() { StopServices(); }
    RunServices(const RunServices&) = delete;
    RunServices& operator=(const RunServices&) = delete;
};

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
    const RunServices services(dataFolder_, options_.dev);
    eng::Engine& engine = runtime.engine();
    if (!StartFirstScene(engine)) return 1;
    // Bot and report: a bot-played or reported headless run plays its levels (one unless --levels says
    // more) and ends with the last.
    Autoplay bot;
    RunReport report(options_.level, eng::Random::CurrentSeed(), options_.levels);
    const bool endsWithLevel = options_.autoplay || !options_.report.empty();
    const int budget = options_.frames ? *options_.frames
                                       : (endsWithLevel ? static_cast<int>(std::min<long long>(
                                                              std::numeric_limits<int>::max(),
                                                              1LL * kLevelRunFrameCap * options_.levels))
                                                        : kDefaultHeadlessFrames);
    int frames = 0;
    while (frames < budget) {
        if (options_.autoplay) {
            for (const eng::InputEvent& e : bot.Decide(runtime.ScreenSize(), eng::Time::FixedDeltaTime))
                runtime.Feed(e);
        }
        engine.Frame(eng::Time::FixedDeltaTime);
        // Bad data the game met: nobody is watching a headless run, so it stops and says why.
        if (eng::DataErrors::Count() > 0) {
            for (const std::string& e : eng::DataErrors::All())
                std::fprintf(stderr, "brawl: bad game data: %s\n", e.c_str());
            eng::Debug::LogError("stopped after " + std::to_string(frames + 1) +
                                 " frames headless: bad game data");
            return 1;
        }
        report.Observe(++frames);
        if (endsWithLevel && report.LevelOver()) break;
    }
    if (!options_.report.empty() && !report.Write(options_.report, SimulationHash(engine))) return 1;
    eng::Debug::Log("ran " + std::to_string(frames) + " frames headless; scene '" +
                    (engine.ActiveScene() != nullptr ? engine.ActiveScene()->Name() : std::string("none")) +
                    "'");
    return 0;
}

int GameApp::RunWindowed(const std::function<std::unique_ptr<eng::KeyValueStore>()>& openStore) {
    using Clock = std::chrono::steady_clock;
    auto sinceStart = [this] {
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count());
    };
    std::string startupTimes;
    startupTimes += "setup " + sinceStart() + " ms, ";
    // The video system starts before any worker thread exists (see VideoSession); then the UI pictures
    // draw on a worker while the window and GL load (tens of milliseconds each).
    const eng::Window::VideoSession video;
    eng::Window::Options windowOptions;
    windowOptions.fullscreen = options_.fullscreen;
    // At the density of the window they are drawn in (a fullscreen window's size is known only once it
    // is open: the designed size then, and the renderer follows the real one from the first frame).
    eng::PictureLibrary::StartUISprites(
        windowOptions.fullscreen
            ? 1.0f
            : eng::PictureLibrary::DensityFor(glm::vec2(static_cast<float>(windowOptions.width),
                                                        static_cast<float>(windowOptions.height))));
    // And the font every screen's text is set in (its baked atlas is a megabyte to read and check).
    eng::Label::PreloadFont();
    // So does the save store open: a fresh one writes its schema and waits for the disk's flushes, a few
    // milliseconds on an idle disk and far more on a busy one. Nothing reads it before the run is built.
    std::future<std::unique_ptr<eng::KeyValueStore>> store = std::async(std::launch::async, openStore);
    std::unique_ptr<eng::Window> window = eng::Window::Create(windowOptions);
    if (!window) {
        std::fprintf(stderr, "brawl: the window could not be opened (see the log); try --headless\n");
        return 1;
    }
    eng::Renderer::Options renderOptions;
    renderOptions.samples = options_.msaa.value_or(eng::Renderer::Options::kAutoSamples);
    // The screenshot is read after the last frame was shown, when the window's back buffer is gone.
    renderOptions.keepFrame = !options_.screenshot.empty();
    // Compiled once on a player's first start, read back on every later one. Without a cache folder
    // every start compiles them, which costs time, not the game.
    if (const eng::DataFolder::Result cache = eng::DataFolder::ResolveCache(options_.cacheDir); cache.ok()) {
        renderOptions.programCache = std::filesystem::path(cache.path) / "programcache";
    } else {
        eng::Debug::Log("no program cache: " + cache.error);
    }
    std::unique_ptr<eng::Renderer> renderer = eng::Renderer::Create(renderOptions);
    if (!renderer) {
        std::fprintf(stderr, "brawl: the renderer could not start (see the log)\n");
        return 1;
    }
    startupTimes += "window " + sinceStart() + " ms";
    eng::Debug::Log("renderer: " + renderer->DeviceDescription() + ", samples " +
                    std::to_string(renderer->Samples()) +
                    (renderer->DrawsIntoWindow() ? ", drawn straight into the window" : "") + ", " +
                    std::to_string(renderer->ProgramsFromCache()) + " programs from the cache");
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));

    eng::Runtime::Options runOptions = RuntimeOptions(store.get());
    runOptions.headless = false;
    runOptions.renderer = renderer.get();
    runOptions.screenSize = glm::vec2(window->Size());
    eng::Runtime runtime(std::move(runOptions));
    StartRun(runtime);
    // A person at the window may follow a store link; the bot never opens a browser.
    if (!options_.autoplay) eng::ExternalLinks::SetOpener(eng::ExternalLinks::SystemOpener());
    const RunServices services(dataFolder_, options_.dev);
    eng::Engine& engine = runtime.engine();
    // One renderer for the whole run: the UI pictures' CPU copies go once they are on the GPU.
    if (runtime.render() != nullptr) eng::UITextureRegistry::Instance().SetFreesUploadedPixels(true);
    startupTimes += ", renderer " + sinceStart() + " ms";
    if (!StartFirstScene(engine)) return 1;
    startupTimes += ", first scene " + sinceStart() + " ms";
    // Said once on screen (and already in the log) when progress will not be kept.
    if (const std::string problem = eng::KeyValueStore::Current().SaveProblem(); !problem.empty()) {
        eng::ErrorWindow::Show(engine, eng::ErrorWindow::Kind::Banner, problem, {});
    }
    std::size_t shownDataErrors = 0;

    auto last = Clock::now();
    std::vector<eng::InputEvent> events;
    int frames = 0;
    // Frame times (from one frame on screen to the next, less any time the loop slept) and the moment
    // level play is on screen: the start-up benchmark reads these lines, and a hitch shows up in the log
    // of any run.
    std::vector<float> frameMs;
    int playableFrame = -1;
    bool levelShown = false;
    int longFrames = 0;
    Autoplay bot;
    RunReport report(options_.level, eng::Random::CurrentSeed(), options_.levels);
    // What a drawn frame showed, said when it reaches the screen.
    struct DrawnFrame {
        int index = 0;
        bool levelShown = false;
        bool playable = false;
    };
    std::optional<DrawnFrame> drawnNotShown;
    auto lastShown = Clock::now();
    Clock::duration slept{};
    bool behind = false;  // the last frame took longer than the frame cap allows
    eng::RenderSystem* drawing = runtime.render();
    bool saidOutOfTurn = false;
    auto show = [&](const DrawnFrame& drawn) {
        // Each frame reaches the screen alone: nothing of the next one may be in the back buffer yet.
        if (drawing != nullptr && drawing->FramesSubmitted() != drawn.index + 1 && !saidOutOfTurn) {
            saidOutOfTurn = true;
            eng::Debug::LogError("frame " + std::to_string(drawn.index) + " went on screen with " +
                                 std::to_string(drawing->FramesSubmitted() - drawn.index - 1) +
                                 " later frame(s) already drawn into it");
        }
        window->SwapBuffers();
        const auto shownAt = Clock::now();
        frameMs.push_back(std::chrono::duration<float, std::milli>(shownAt - lastShown - slept).count());
        lastShown = shownAt;
        slept = {};
        // A frozen frame is named where it happens (the first few only, so a slow machine is not spammed).
        if (frameMs.back() > 50.0f && ++longFrames <= 10) {
            eng::Debug::Log("long frame " + std::to_string(drawn.index) + ": " +
                            std::to_string(static_cast<int>(frameMs.back())) + " ms");
        }
        if (drawn.levelShown) eng::Debug::Log("level on screen " + sinceStart() + " ms after start");
        if (drawn.playable) eng::Debug::Log("level playable on screen " + sinceStart() + " ms after start");
        if (drawn.index == 0) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(shownAt - started_).count();
            eng::Debug::Log("first frame presented " + std::to_string(ms) + " ms after start (" +
                            startupTimes + ")");
        }
    };
    auto showDrawn = [&] {
        if (!drawnNotShown) return;
        show(*drawnNotShown);
        drawnNotShown.reset();
    };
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
        // The UI pictures at the density of the window's pixels as they are now: a resized window has
        // them drawn again on a worker, swapped in when done.
        eng::PictureLibrary::FollowScreen(glm::vec2(renderer->DrawableSize()),
                                          eng::UITextureRegistry::Instance());
        if (options_.autoplay) {
            for (const eng::InputEvent& e : bot.Decide(runtime.ScreenSize(), eng::Time::FixedDeltaTime))
                runtime.Feed(e);
        }
        const auto now = Clock::now();
        float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        if (window->IsMinimized()) {
            // The game's clock stops while nobody can see it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            slept += last - now;
            continue;
        }
        if (options_.frames) delta = eng::Time::FixedDeltaTime;  // counted runs are the same run every time
        engine.Update(delta);
        // Bad data the game met stops the level; the player sees what and where instead of a frozen screen.
        if (const std::size_t errors = eng::DataErrors::Count(); errors != shownDataErrors) {
            shownDataErrors = errors;
            eng::ErrorWindow::Show(engine, eng::ErrorWindow::Kind::Blocking, "The game data is broken",
                                   eng::DataErrors::All());
        }
        const int fps = eng::Time::TargetFrameRate();
        const bool capped = fps > 0 && !options_.frames;
        // Running flat out (or falling behind the cap), the next frame is simulated and recorded while this
        // one is still being drawn: a software rasteriser draws on its own threads, and a phone's GPU works
        // apart from its CPU anyway. Within the cap each frame goes on screen as soon as it is drawn, the
        // least latency; so does the very first frame.
        const bool overlap = frames > 0 && (!capped || behind);
        // The frame drawn last time round goes on screen now that this one is simulated (and, where the
        // render system can hold it, recorded); then this one is handed to the driver. Never the other way
        // round: the window's back buffer would show both.
        const bool hold = overlap && drawnNotShown && drawing != nullptr && drawing->CanHold();
        if (!hold) showDrawn();
        if (drawing != nullptr) drawing->HoldSubmit(hold);
        engine.Render();
        showDrawn();
        if (drawing != nullptr) drawing->SubmitHeld();
        DrawnFrame drawn{frames};
        // The level is on screen once it is built (a fresh install sees it behind the consent dialog); it
        // is playable once the flow has moved past the wait for consent.
        if (!levelShown && GameRoot::TryInstance() != nullptr &&
            GameRoot::TryInstance()->CurrentState() != GameRoot::States::Default &&
            GameRoot::TryInstance()->CurrentState() != GameRoot::States::LevelBuilder) {
            levelShown = drawn.levelShown = true;
        }
        if (playableFrame < 0 && GameRoot::TryInstance() != nullptr &&
            GameRoot::TryInstance()->CurrentState() == GameRoot::States::LevelStart) {
            playableFrame = frames;
            drawn.playable = true;
        }
        if (overlap) {
            renderer->Flush();
            drawnNotShown = drawn;
        } else {
            show(drawn);
        }
        report.Observe(++frames);
        // A reported run closes when its levels are over.
        if (!options_.report.empty() && report.LevelOver()) break;
        if (capped) {
            const auto next =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            const auto before = Clock::now();
            behind = before >= next;
            std::this_thread::sleep_until(next);
            slept += Clock::now() - before;
        }
    }
    showDrawn();
    if (!frameMs.empty()) {
        const auto longest = std::max_element(frameMs.begin(), frameMs.end());
        auto medianOf = [](std::vector<float> v) {
            if (v.empty()) return 0.0f;
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        // The level's own frames: from the one after it became playable (that one may still settle in).
        std::vector<float> level;
        if (playableFrame >= 0 && playableFrame + 2 < static_cast<int>(frameMs.size()))
            level.assign(frameMs.begin() + playableFrame + 2, frameMs.end());
        // The first frame's time also counts in "first frame presented"; the longest after it is the
        // worst hitch a player sees once something is on screen.
        const float afterFirst =
            frameMs.size() > 1 ? *std::max_element(frameMs.begin() + 1, frameMs.end()) : 0.0f;
        char line[320];
        std::snprintf(
            line, sizeof line,
            "frame times: %zu frames, median %.2f ms, longest %.1f ms at frame %d, longest after the "
            "first %.1f ms, level median %.2f ms",
            frameMs.size(), static_cast<double>(medianOf(frameMs)), static_cast<double>(*longest),
            static_cast<int>(longest - frameMs.begin()), static_cast<double>(afterFirst),
            static_cast<double>(medianOf(level)));
        eng::Debug::Log(line);
    }
    if (!options_.screenshot.empty()) {
        if (!renderer->SaveScreenshotPng(options_.screenshot)) return 1;
        eng::Debug::Log("screenshot written to " + options_.screenshot);
    }
    if (!options_.report.empty() && !report.Write(options_.report, SimulationHash(engine))) return 1;
    return 0;
}

}  // namespace brawl
