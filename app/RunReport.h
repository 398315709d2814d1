#pragma once
// The report of one run (--report FILE): what the level was, how it ended and what happened on the
// way, gathered after every frame from the scene and written as one JSON object:
//
//   {"level": 0, "seed": 7, "bot": "expert", "outcome": "win", "frames": 2140, "seconds": 42.8, "throws": 9,
//    "throwsLanded": 6, "hitsTaken": 2, "bossHp": 0, "coinsGained": 40,
//    "states": ["LevelBuilder", "WaitForGDPR", "LevelStart", "Game", "EndGame"],
//    "hash": "9a3c51e07b2d44f1"}
//
// bot is the bot's skill (--bot), null when a person played.
// outcome is "win" or "loss" once the level's flow has entered EndGame (the result is settled there), and
// "unfinished" when the run stopped before that (its frame budget ran out, the window was closed).
// seconds is game time (scaled: a paused tutorial does not count). bossHp is null when the level has no
// boss. hash is SimulationHash at the end, as 16 hex digits.
//
// A run of several levels (--levels K: the game goes on from level to level through the map, as a
// player's does) writes the run's totals and one entry per level played, in order:
//
//   {"seed": "7", "bot": "casual", "levelsPlanned": 10, "levelsPlayed": 10, "wins": 8, "losses": 1,
//   "bonusStops": 1,
//    "mapVisits": 9, "mapSeconds": 38.5, "outcome": "done", "frames": 61200, "seconds": 1224.0, "levels":
//    [{"level": 0, "outcome": "win", "seconds": 41.2, "throws": 9, ...}, {"level": 4, "bonus": true,
//    "outcome": "done", ...}, ...], "hash": "..."}
//
// A retry after a loss is a level played again; a power-meter stop is a level with "bonus": true whose
// outcome is "done" once the game has left it. outcome is "done" when K levels ended, else "unfinished".
// mapVisits counts the times the map came up between levels (a fresh save reaches it only after winning level
// 0), mapSeconds the game time spent there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SceneWatch.h"
#include "platform/base/Object.h"

namespace brawl {

class GameRoot;
class PowerMeterController;
class ZaborRoot;

// Gathers and writes the run report (see the top of this file).
class RunReport {
public:
    RunReport(std::optional<int> level, std::uint64_t seed, int levels = 1)
        : firstLevel_(level), seed_(seed), planned_(levels < 1 ? 1 : levels) {}

    // Who played: the bot's skill ("expert", "casual"); unset, the report's "bot" is null (a person).
    void SetBot(std::string skill) { bot_ = std::move(skill); }

    // After each frame: reads the gameplay or bonus scene, if one is up. Once the planned levels are
    // over nothing changes any more.
    void Observe(int framesRun);
    // The planned number of levels have ended (won, lost or, for a bonus stop, left).
    bool LevelOver() const { return LevelsEnded() >= planned_; }
    // The first level's: "win", "loss" or "unfinished".
    std::string Outcome() const;
    // The first level's flow states, in order.
    const std::vector<std::string>& States() const;
    // The coins the save gained over the first level (negative when it lost some).
    int CoinsGained() const;
    int LevelsEnded() const;

    std::string ToJson(std::uint64_t hash) const;
    // Writes ToJson to the file (whole or not at all: through a temporary file renamed over it).
    // Returns false, with a log line, when it could not be written.
    bool Write(const std::filesystem::path& file, std::uint64_t hash) const;

private:
    struct Level {
        eng::OwnerId owner = 0;  // the scene root the level is played by
        std::optional<int> level;
        bool bonus = false;
        bool over = false;
        bool won = false;
        double startSeconds = 0.0;
        double seconds = 0.0;
        int throws = 0;
        int throwsLanded = 0;  // of them, the ones that struck the boss
        int coinsPicked = 0;   // coins taken on the level
        int hitsTaken = 0;
        std::optional<int> bossHp;
        int coinsAtStart = 0;
        int coinsNow = 0;
        std::vector<std::string> states;
        std::string OutcomeText() const;
    };
    Level* Current();
    void ObserveFight(Level& level, double now);
    void WriteBot(class JsonWriter& json) const;
    void WriteLevel(class JsonWriter& json, const Level& level, bool withSeed) const;

    std::optional<int> firstLevel_;
    std::uint64_t seed_ = 0;
    std::optional<std::string> bot_;
    int planned_ = 1;
    int frames_ = 0;
    double seconds_ = 0.0;
    std::vector<Level> levels_;
    eng::OwnerId lastMap_ = 0;  // the map scene's root last seen
    int mapVisits_ = 0;
    double mapSeconds_ = 0.0;  // game time spent on the map
    // Looked up when the scenes change, not every frame.
    SceneWatch<ZaborRoot> map_;
    SceneWatch<PowerMeterController> bonus_;
    SceneWatch<GameRoot> root_;
};

}  // namespace brawl
