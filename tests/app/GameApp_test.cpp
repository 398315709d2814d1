// The binary end to end: a headless run of the boot scene, and the assets check on good and broken data.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/AssetFolder.h"
#include "support/GameBinary.h"

namespace {

using test_support::Field;
using test_support::ReadFile;
using test_support::RunGame;

TEST(GameAppTest, HeadlessBootRunAndAssetsCheck) {
    const test_support::AssetFolder dir;
    EXPECT_EQ(RunGame("--headless --frames 100 --seed 1 --data-dir " + (dir / "data").string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "save.db"))
        << "the save store lives in the data folder";
    EXPECT_EQ(RunGame("--check-assets --assets " + std::string(BRAWL_SOURCE_ASSETS)), 0)
        << "the shipped assets are valid";

    const std::filesystem::path broken = dir / "assets";
    std::filesystem::copy(BRAWL_SOURCE_ASSETS, broken, std::filesystem::copy_options::recursive);
    dir.Write("assets/scenes/Boot.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    EXPECT_EQ(RunGame("--check-assets --assets " + broken.string()), 1);
    EXPECT_EQ(RunGame("--headless --frames 5 --assets " + broken.string() + " --data-dir " +
                      (dir / "data").string()),
              1)
        << "a boot scene that cannot be read is a clear failure, not a silent empty run";
    EXPECT_EQ(RunGame("--generate-arena ArenaMeadow --assets " + broken.string()), 2)
        << "authoring needs --dev";
    EXPECT_EQ(RunGame("--headless --frames 20 --level 3 --data-dir " + (dir / "data").string()), 0);
}

// A bot-played run is the same run every time: two runs with one seed end in the same simulation
// state, and that state is the one written down here. When the game's behaviour changes on purpose
// the hash below changes with it; a change nobody meant shows up here first. (Last changed when the
// stick began keeping the camera yaw of its hold and the follow camera began turning gently.)
TEST(GameAppTest, ABotPlayedRunWithOneSeedReplaysToTheSameState) {
    const test_support::AssetFolder dir;
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path report = dir / ("r" + std::to_string(i) + ".json");
        ASSERT_EQ(RunGame("--headless --autoplay --level 0 --seed 11 --frames 200 --report " +
                          report.string() + " --data-dir " + (dir / ("data" + std::to_string(i))).string()),
                  0);
        reports[i] = ReadFile(report);
    }
    EXPECT_EQ(Field(reports[0], "outcome"), "\"unfinished\"") << "the frame budget ran out mid-level";
    EXPECT_EQ(Field(reports[0], "frames"), "200");
    EXPECT_EQ(Field(reports[0], "level"), "0");
    EXPECT_EQ(Field(reports[0], "seed"), "\"11\"");
    EXPECT_EQ(Field(reports[0], "hash"), Field(reports[1], "hash")) << reports[0] << reports[1];
    EXPECT_EQ(Field(reports[0], "hash"), "\"fe2dccdb335fa229\"") << reports[0];
}

// A casual bot's run replays for its seed, and asking for the expert by name is the default bot, move
// for move.
TEST(GameAppTest, EachBotSkillReplaysForASeedAndTheExpertIsTheDefault) {
    const test_support::AssetFolder dir;
    int runs = 0;
    const auto play = [&](const std::string& flags, int seed) {
        const std::filesystem::path report = dir / ("r" + std::to_string(++runs) + ".json");
        EXPECT_EQ(RunGame("--headless " + flags + " --level 1 --seed " + std::to_string(seed) +
                          " --frames 400 --report " + report.string() + " --data-dir " +
                          (dir / ("data" + std::to_string(runs))).string()),
                  0);
        return ReadFile(report);
    };
    const std::string casual[] = {play("--bot casual", 3), play("--bot casual", 3)};
    EXPECT_EQ(Field(casual[0], "bot"), "\"casual\"") << casual[0];
    EXPECT_EQ(Field(casual[0], "hash"), Field(casual[1], "hash")) << casual[0] << casual[1];
    const std::string expert[] = {play("--autoplay", 3), play("--bot expert", 3)};
    EXPECT_EQ(Field(expert[0], "bot"), "\"expert\"") << expert[0];
    EXPECT_EQ(Field(expert[0], "hash"), Field(expert[1], "hash")) << expert[0] << expert[1];
    EXPECT_NE(Field(expert[0], "hash"), Field(casual[0], "hash")) << "the casual bot plays otherwise";
    const std::string person = play("", 3);
    EXPECT_EQ(Field(person, "bot"), "null") << "nobody's bot played: " << person;
}

// A fresh save plays like a player's first minutes: level 0 from the boot, then the map before every
// next level, Play pressed there by the bot.
TEST(GameAppTest, ABotRunFromAFreshSaveGoesThroughTheMapBetweenLevels) {
    const test_support::AssetFolder dir;
    const std::filesystem::path report = dir / "r.json";
    ASSERT_EQ(RunGame("--headless --autoplay --levels 3 --seed 5 --report " + report.string() +
                      " --data-dir " + (dir / "data").string()),
              0);
    const std::string text = ReadFile(report);
    EXPECT_EQ(Field(text, "outcome"), "\"done\"") << text;
    EXPECT_EQ(Field(text, "levelsPlayed"), "3") << text;
    EXPECT_EQ(Field(text, "mapVisits"), "2") << "the map comes after level 0 and after level 1: " << text;
    EXPECT_EQ(Field(text, "level"), "0") << text;
}

// Started where no display can be reached, the game does not run on unseen: one line says what failed
// and what runs without a window, and the exit status says it failed.
TEST(GameAppTest, WithNoDisplayTheGameSaysSoInOneLineAndFails) {
    const test_support::AssetFolder dir;
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(BRAWL_GAME_BINARY) + " --frames 5 --data-dir " +
                            (dir / "data").string() + " >/dev/null 2>" + err.string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadFile(err);
    EXPECT_NE(text.find("brawl: the window could not be opened: no display"), std::string::npos) << text;
    EXPECT_NE(text.find("--headless runs without a window"), std::string::npos) << text;
}

}  // namespace
