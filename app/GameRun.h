#pragma once
// One run of the game: the engine's Runtime with everything the game adds to it, started and ended in the
// one order every run uses (the app's windowed and headless runs, the scenario tests): the game's types
// are registered before any designer data is read, then the run is built, its hooks installed
// (InstallGameHooks), its developer flags set and its services (the event log and the local ad network)
// started; at the end the services stop before the run does, since the ad network's screens and clock
// belong to the engine.

#include <string>

#include "platform/engine/Runtime.h"

namespace eng {
class Engine;
}

namespace brawl {

class GameRun {
public:
    struct Options {
        eng::Runtime::Options runtime;
        // The event log and the local ad network; tests that script the ads themselves run without.
        bool services = true;
        std::string dataFolder;  // where the event log lives; "" keeps this run's events nowhere
    };

    explicit GameRun(Options options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    eng::Runtime& runtime() { return runtime_; }
    eng::Engine& engine() { return runtime_.engine(); }

    // Loads the fight scene on level number `level`, replayed as a chosen level is: the boot rule is
    // skipped and the level never goes on to the map. False when the scene could not be loaded (the
    // reason is in the log and the run's data errors).
    static bool StartLevel(eng::Engine& engine, int level);

private:
    // The game's types registered, then the options as given: the runtime reads designer data once built.
    static eng::Runtime::Options Registered(eng::Runtime::Options options);

    eng::Runtime runtime_;
    bool services_;
};

}  // namespace brawl
