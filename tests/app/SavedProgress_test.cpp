// The binary end to end against its own save: a game that ends at any moment between a win and the next
// level neither replays the won level nor pays it twice, saved values the game never writes start it
// at a sane level, and a bonus record started directly plays to its end by itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GameBinary.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "support/AssetFolder.h"

namespace {

using test_support::Field;
using test_support::ReadFile;
using test_support::RunGame;

namespace fs = std::filesystem;

struct Saved {
    int coins = 0;
    int currentLevel = 0;
    int wonLevel = -1;
};

Saved ReadSave(const fs::path& folder) {
    auto store = eng::SqliteKeyValueStore::Open(folder.string());
    return {store->GetInt("Coins", 0), store->GetInt("CurrentLevel", 0), store->GetInt("WonLevel", -1)};
}

// Level 0 pays 50 coins and level 1 60 (their designer rewards); the coins picked up on the way are worth
// far less than a second payment would be, and are saved as they are taken, before the win pays.
constexpr int kLevel0Reward = 50;
constexpr int kLevel0Pickups = 25;

TEST(SavedProgressTest, AGameEndedAnywhereBetweenAWinAndTheNextLevelPaysTheWinOnceAndMovesOn) {
    // The first run is cut at a frame in the stretch from the end of level 0 (its win screen counting
    // up, the interstitial after it, the map, Play) into level 1; a second run starts from that save.
    int cutsInsideTheWindow = 0;  // the win paid, the level not yet counted as passed
    // Where level 0 ends with this seed (the fight's length follows the game's tuning): a reported run
    // of level 0 alone stops at its end. Then every few frames through the win screen, and wider steps
    // on into level 1.
    int won = 0;
    {
        const test_support::AssetFolder probe;
        const fs::path report = probe.root / "r.json";
        ASSERT_EQ(RunGame("--headless --autoplay --levels 1 --seed 1 --report " + report.string() +
                          " --data-dir " + (probe.root / "data").string()),
                  0);
        won = std::atoi(Field(ReadFile(report), "frames").c_str());
        ASSERT_GT(won, 100) << ReadFile(report);
    }
    std::vector<int> cuts;
    for (int cut = won - 20; cut <= won + 70; cut += 6) cuts.push_back(cut);
    for (int cut = won + 90; cut <= won + 390; cut += 60) cuts.push_back(cut);
    for (const int cut : cuts) {
        SCOPED_TRACE("first run cut after " + std::to_string(cut) + " frames");
        const test_support::AssetFolder folder;
        const fs::path& dir = folder.root;
        const std::string data = " --data-dir " + (dir / "data").string();
        ASSERT_EQ(RunGame("--headless --autoplay --levels 2 --seed 1 --frames " + std::to_string(cut) + data),
                  0);
        const Saved afterCut = ReadSave(dir / "data");
        const bool paid = afterCut.coins >= kLevel0Reward;
        ASSERT_LT(afterCut.coins - (paid ? kLevel0Reward : 0), kLevel0Pickups) << afterCut.coins;
        if (paid && afterCut.currentLevel == 0) {
            ++cutsInsideTheWindow;
            EXPECT_EQ(afterCut.wonLevel, 0) << "the coins were saved without the mark that they are paid";
        }

        const fs::path report = dir / "r.json";
        ASSERT_EQ(RunGame("--headless --autoplay --levels 1 --seed 6 --report " + report.string() + data), 0);
        const std::string text = ReadFile(report);
        EXPECT_EQ(Field(text, "level"), paid ? "1" : "0")
            << (paid ? "a paid win was played again: " : "an unpaid win was skipped: ") << text;
        EXPECT_EQ(Field(text, "outcome"), "\"win\"") << text;
        const int gained = std::atoi(Field(text, "coinsGained").c_str());
        const Saved end = ReadSave(dir / "data");
        EXPECT_EQ(end.coins, afterCut.coins + gained) << "coins lost or paid twice";
        const int level0 = end.coins - (paid ? gained : 0);  // what level 0 brought, its pickups included
        EXPECT_GE(level0, kLevel0Reward) << "level 0 is paid";
        EXPECT_LT(level0, kLevel0Reward + kLevel0Pickups) << "level 0 is paid exactly once";
    }
    EXPECT_GE(cutsInsideTheWindow, 3) << "no cut fell between the payment and the next level";
}

TEST(SavedProgressTest, ThreeOneLevelRunsFromOneFolderPlayLevelsZeroOneAndTwo) {
    const test_support::AssetFolder folder;
    const fs::path& dir = folder.root;
    const std::string data = " --data-dir " + (dir / "data").string();
    int paid = 0;
    for (int run = 0; run < 3; ++run) {
        const fs::path report = dir / ("r" + std::to_string(run) + ".json");
        ASSERT_EQ(RunGame("--headless --autoplay --levels 1 --seed " + std::to_string(run + 1) +
                          " --report " + report.string() + data),
                  0);
        const std::string text = ReadFile(report);
        EXPECT_EQ(Field(text, "level"), std::to_string(run)) << text;
        EXPECT_EQ(Field(text, "outcome"), "\"win\"") << text;
        paid += std::atoi(Field(text, "coinsGained").c_str());
    }
    EXPECT_EQ(ReadSave(dir / "data").coins, paid);
}

TEST(SavedProgressTest, SavedValuesTheGameNeverWritesStartItAtASaneLevel) {
    struct Case {
        const char* what;
        int currentLevel;
        int coins;
        const char* firstLevel;  // what the report names
    };
    const Case cases[] = {
        {"a negative level and coin balance", -5, -7, "0"},
        {"a level number at the top of the range", INT_MAX - 1, 10, "2147483646"},
        {"the largest level number", INT_MAX, 10, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::AssetFolder folder;
        const fs::path& dir = folder.root;
        fs::create_directories(dir / "data");
        {
            auto store = eng::SqliteKeyValueStore::Open((dir / "data").string());
            ASSERT_TRUE(store->SetInt("CurrentLevel", c.currentLevel));
            ASSERT_TRUE(store->SetInt("Coins", c.coins));
            ASSERT_TRUE(store->SetInt("accepted", 1));
        }
        const fs::path report = dir / "r.json";
        ASSERT_EQ(RunGame("--headless --autoplay --levels 2 --seed 3 --report " + report.string() +
                          " --data-dir " + (dir / "data").string()),
                  0)
            << "the save's values must not stop the game as bad data (or overflow under the sanitizers)";
        const std::string text = ReadFile(report);
        EXPECT_EQ(Field(text, "outcome"), "\"done\"") << text;
        EXPECT_EQ(Field(text, "level"), c.firstLevel) << text;
        EXPECT_GE(ReadSave(dir / "data").coins, 0) << text;
    }
}

TEST(SavedProgressTest, ADirectStartOnABonusRecordFromAFreshSavePlaysItToItsEndAndNamesIt) {
    const test_support::AssetFolder folder;
    const fs::path& dir = folder.root;
    const fs::path report = dir / "r.json";
    // Level 4 is the first bonus record; a fresh save also asks for consent first, in the bonus scene.
    ASSERT_EQ(RunGame("--headless --autoplay --level 4 --seed 2 --report " + report.string() +
                      " --data-dir " + (dir / "data").string()),
              0);
    const std::string text = ReadFile(report);
    EXPECT_EQ(Field(text, "outcome"), "\"done\"") << text;
    EXPECT_EQ(Field(text, "level"), "4") << text;
    const std::string events = ReadFile(dir / "data" / "events.jsonl");
    EXPECT_NE(events.find(R"("event":"level_finish","params":{"level_number":5,)"), std::string::npos)
        << events;
    EXPECT_NE(events.find(R"("level_name":"Level_05")"), std::string::npos) << events;
    EXPECT_EQ(events.find(R"("level_name":"Level_01")"), std::string::npos) << events;
}

// Two copies of the game on one data folder: the second plays, but its progress never lands in the first
// one's save, and it says why; once the first is killed the folder is free again.
TEST(SavedProgressTest, ASecondCopyOnAHeldFolderSavesNothingAndTheFolderIsFreeOnceTheFirstIsKilled) {
    const test_support::AssetFolder folder;
    const fs::path data = folder.root / "data";
    fs::create_directories(data);
    // The first copy sits in its first level for as long as it is let.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const std::string dir = data.string();
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(BRAWL_GAME_BINARY, BRAWL_GAME_BINARY, "--headless", "--frames", "2000000000", "--data-dir",
              dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    struct Reap {
        pid_t pid;
        ~Reap() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reap{first};
    // Until the first copy holds the folder and has saved the level it started (it runs on, so this is
    // only a wait with a generous bound for a slow machine, not a measure of speed).
    bool started = false;
    for (int i = 0; i < 2400 && !started; ++i) {
        ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended early";
        // Read, never locked here: a lock taken by the test for a moment could meet the copy starting.
        if (std::atol(ReadFile(eng::DataFolder::LockPath(data.string())).c_str()) == first) {
            auto store = eng::SqliteKeyValueStore::OpenHeldBack(data.string(), "the test looks", "");
            started = store->HasKey("LevelCount");
        }
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(started) << "the first copy never saved its first level";

    const fs::path report = folder.root / "r.json";
    const fs::path said = folder.root / "second.txt";
    const std::string cmd = std::string(BRAWL_GAME_BINARY) +
                            " --headless --autoplay --level 0 --seed 11 --report " + report.string() +
                            " --data-dir " + data.string() + " >/dev/null 2>" + said.string();
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    EXPECT_EQ(Field(ReadFile(report), "outcome"), "\"win\"") << "the second copy plays as usual";
    // The level's reward and the coins picked up on the way.
    const int gainedBySecond = std::atoi(Field(ReadFile(report), "coinsGained").c_str());
    EXPECT_GE(gainedBySecond, kLevel0Reward);
    EXPECT_LT(gainedBySecond, kLevel0Reward + kLevel0Pickups);
    const std::string line = "save store: the data folder " + data.string() +
                             " is in use by another copy of the game (process " + std::to_string(first) +
                             "); the progress of " + (data / "save.db").string() +
                             " is read as it is, but this run's changes are NOT saved";
    EXPECT_NE(ReadFile(said).find(line), std::string::npos) << ReadFile(said);
    EXPECT_NE(ReadFile(data / "brawl.log").find(line), std::string::npos);

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    reap.pid = 0;
    const Saved held = ReadSave(data);
    EXPECT_EQ(held.coins, 0) << "the second copy's win landed in the first one's save";
    EXPECT_EQ(held.wonLevel, -1);
    EXPECT_TRUE(eng::SqliteKeyValueStore::Open(data.string())->HasKey("LevelCount")) << "the first's did";

    // The kill dropped the lock with the process: the next copy holds the folder and its win is saved.
    ASSERT_EQ(RunGame("--headless --autoplay --level 0 --seed 11 --data-dir " + data.string()), 0);
    EXPECT_EQ(ReadSave(data).coins, gainedBySecond) << "the same run, saved this time";
    EXPECT_EQ(ReadSave(data).wonLevel, 0);
}

}  // namespace
