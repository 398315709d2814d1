#pragma once
// The game as a process: finds the designer data and the data folder, opens the save store and the
// log, registers the game's types, and runs the engine from the boot scene, in a window or headless.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Options.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/DataFolder.h"

namespace eng {
class Engine;
class KeyValueStore;
}  // namespace eng

namespace brawl {

class StartupTimeline;

class GameApp {
public:
    explicit GameApp(Options options,
                     std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
    // Returns the process exit code.
    int Run(const std::string& argv0);

    // The folder of the running executable, from its real path (/proc/self/exe): argv[0] is only what was
    // typed, a bare "brawl" when the game is started from PATH. Falls back to argv[0] made absolute.
    static std::filesystem::path ExecutableDir(const std::string& argv0);
    // --assets DIR; else assets/ beside the executable (a build tree), ../share/brawl/assets from it (an
    // installed game), the source tree's assets/; the first that is a folder.
    static std::filesystem::path FindAssets(const std::string& flag, const std::filesystem::path& exeDir);
    // Folders with the font atlas baked at build time: fontcache/ beside the executable, or installed
    // under ../share/brawl.
    static std::vector<std::filesystem::path> BakedFontFolders(const std::filesystem::path& exeDir);
#if defined(__EMSCRIPTEN__)
    // Tells the page the run is over with `code` (Module.brawlEnded): at the end of a browser's run, or
    // when main returns with a failure before any frame.
    static void NotifyPageOfEnd(int code);
#endif

private:
    int CheckAssets(const std::filesystem::path& assets);
    // The first line of the run's log: version and commit, seed, start time, flags.
    void LogRunHeader() const;
    bool StartFirstScene(eng::Engine& engine);
    // Every run of the game is built the same way (GameRun); only the window's part differs.
    GameRun::Options RunOptions(std::unique_ptr<eng::KeyValueStore> store) const;
    int RunHeadless(std::unique_ptr<eng::KeyValueStore> store);
    using StoreOpener = std::function<std::unique_ptr<eng::KeyValueStore>()>;
    struct Screen;
    std::unique_ptr<Screen> OpenScreen(const StoreOpener& openStore, StartupTimeline& timeline) const;
    // The store is opened on a worker while the window opens. In a browser the page's animation frames
    // drive the loop: this returns once the loop is handed over, and the run ends in FinishWindowed.
    int RunWindowed(const StoreOpener& openStore);
    // A windowed run's screen, run and frame loop, kept together so that the browser can own the loop.
    struct WindowedRun;
    // The end of a windowed run: the frame statistics, the screenshot and the report; the exit code.
    int FinishWindowed(WindowedRun& windowed);
#if defined(__EMSCRIPTEN__)
    static void BrowserFrame(void* windowed);
#endif

    Options options_;
    std::string dataFolder_;  // "" when there is none (saves kept in memory)
    // Held from start-up until the process ends, past the save store's last write at exit.
    eng::DataFolderLock folderLock_;
    std::filesystem::path assets_;
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<WindowedRun> windowed_;  // the browser's run, between its hand-over and its end
};

}  // namespace brawl
