#pragma once
// The report of one run (--report FILE): what the level was, how it ended and what happened on the
// way, gathered after every frame from the gameplay scene and written as one JSON object:
//
//   {"level": 0, "seed": 7, "outcome": "win", "frames": 2140, "seconds": 42.8, "throws": 9,
//    "hitsTaken": 2, "bossHp": 0, "coinsGained": 40,
//    "states": ["LevelBuilder", "WaitForGDPR", "LevelStart", "Game", "EndGame"],
//    "hash": "9a3c51e07b2d44f1"}
//
// outcome is "win" or "loss" once the level's flow has entered EndGame (the result is settled there), and
// "unfinished" when the run stopped before that (its frame budget ran out, the window was closed).
// seconds is game time (scaled: a paused tutorial does not count). bossHp is null when the level has no
// boss. hash is SimulationHash at the end, as 16 hex digits.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace brawl {

// Gathers and writes the run report (see the top of this file).
class RunReport {
public:
    RunReport(std::optional<int> level, std::uint64_t seed) : level_(level), seed_(seed) {}

    // After each frame: reads the gameplay scene, if one is up. Once the level is over nothing changes
    // any more (the next level's scene is another run).
    void Observe(int framesRun);
    // The first level of the run has ended (won or lost) and the flow has moved on to restart.
    bool LevelOver() const { return over_; }
    // "win", "loss" or "unfinished".
    std::string Outcome() const;
    const std::vector<std::string>& States() const { return states_; }

    std::string ToJson(std::uint64_t hash) const;
    // Writes ToJson to the file (whole or not at all: through a temporary file renamed over it).
    // Returns false, with a log line, when it could not be written.
    bool Write(const std::filesystem::path& file, std::uint64_t hash) const;

private:
    std::optional<int> level_;
    std::uint64_t seed_ = 0;
    int frames_ = 0;
    double seconds_ = 0.0;
    bool over_ = false;
    bool won_ = false;
    int throws_ = 0;
    int hitsTaken_ = 0;
    std::optional<int> bossHp_;
    std::optional<int> coinsAtStart_;
    int coinsNow_ = 0;
    std::vector<std::string> states_;
};

}  // namespace brawl
