// brawl: the game binary. Parses the flags, seeds the run and starts the game.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Options.h"
#include "platform/base/HeapPolicy.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

namespace {
int Main(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
    const int code = Main(argc, argv);
#if defined(__EMSCRIPTEN__)
    // A page whose game stopped before its first frame (a bad flag, no WebGL 2, a missing scene) says so;
    // a run that reached its frames tells the page itself when it ends.
    if (code != 0) brawl::GameApp::NotifyPageOfEnd(code);
#endif
    return code;
}

namespace {

int Main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // Before anything allocates big or starts a thread: how the heap gives memory back (HeapPolicy.h).
    eng::heap_policy::Apply();
    // A crash leaves one line with the version and a backtrace in brawl.log (once the log is open).
    eng::Debug::InstallCrashHandler("brawl " BRAWL_VERSION);
    std::vector<std::string> args(argv + 1, argv + argc);
    brawl::ParseResult parsed = brawl::ParseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "brawl: %s\n", parsed.error.c_str());
        return 2;
    }
    brawl::Options& options = parsed.options;
    if (options.help) {
        std::fputs(brawl::OptionsHelp().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("brawl %s\n", BRAWL_VERSION);
        return 0;
    }
    // Before the run, not after it: a report or screenshot over a device, a FIFO or a link is a bad flag.
    if (const std::string problem = brawl::CheckOutputFiles(options); !problem.empty()) {
        std::fprintf(stderr, "brawl: %s\n", problem.c_str());
        return 2;
    }

    // The run's random source is seeded when the run is built; the seed opens the log so a run replays.
    const std::uint64_t seed = options.seed ? *options.seed : eng::Random::ClockSeed();
    options.seed = seed;

#if defined(__EMSCRIPTEN__)
    // In a browser the frames run after main has returned (GameApp::RunWindowed), so the app outlives it.
    static brawl::GameApp app(options, started);
#else
    brawl::GameApp app(options, started);
#endif
    return app.Run(argv[0]);
}

}  // namespace
