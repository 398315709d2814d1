#pragma once
// The game as a process: finds the designer data and the data folder, opens the save store and the
// log, registers the game's types, and runs the engine from the boot scene, in a window or headless.

#include <chrono>
#include <filesystem>
#include <string>

#include "Options.h"

namespace eng {
class Engine;
}

namespace brawl {

class GameApp {
public:
    explicit GameApp(Options options,
                     std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now())
        : options_(std::move(options)), started_(started) {}
    // Returns the process exit code.
    int Run(const std::string& argv0);

    // --assets DIR, else assets/ beside the binary, else the source tree's assets/.
    static std::filesystem::path FindAssets(const std::string& flag, const std::string& argv0);

private:
    int CheckAssets(const std::filesystem::path& assets);
    bool StartFirstScene(eng::Engine& engine);
    int RunHeadless();
    int RunWindowed();

    Options options_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace brawl
