// The asset check against the game itself: every kind of data the game cannot run fails the check
// with the file named, and the same data met by a headless run stops it with a non-zero exit instead
// of a silent wait. Level numbers and counters at the 32-bit limit run without overflow.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace {
namespace fs = std::filesystem;

// The code stays -1 until the process is known to have exited normally, so a failed launch matches
// neither 0 nor 1, the codes the tests expect.
struct Result {
    int code = -1;
    std::string output;
};

Result RunCapturing(const std::string& args) {
    // Error output is merged into standard output because popen's pipe carries only the latter,
    // and the tests search both for messages.
    const std::string cmd = std::string(BRAWL_GAME_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    // Lines longer than 511 characters arrive in pieces and are joined again by the appending
    // loop, which drains the pipe before pclose waits for the process.
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    // The exit status has meaning only after a normal exit.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that cannot be opened gives an empty string, so the callers' searches in it find nothing.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AssetCheckTest : public ::testing::Test {
protected:
    // A fresh copy of the shipped assets with one file replaced (or with `edit` applied to its text).
    fs::path Copy(const std::string& name) {
        const fs::path copy = dir / name;
        fs::copy(BRAWL_SOURCE_ASSETS, copy, fs::copy_options::recursive);
        return copy;
    }
    struct Case {
        const char* name;
        const char* file;
        std::string text;  // replaces the file; with `from` set, replaces `from` inside it
        const char* from;
        const char* expected;
    };
    // The shipped assets with the case's edit fail the check, and the message holds `expected`.
    void ExpectRefused(const Case& c) {
        const fs::path assets = Copy(c.name);
        std::string text = c.text;
        if (c.from != nullptr) {
            text = ReadText(assets / c.file);
            const auto at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.name << ": the shipped file changed";
            // Replace the key and its value up to the next comma or line end.
            auto stop = text.find_first_of(",\n}", at + std::string(c.from).size());
            if (std::string(c.from).back() != ' ') stop = at + std::string(c.from).size();
            text.replace(at, stop - at, c.text);
        }
        std::ofstream(assets / c.file) << text;
        const Result r = RunCapturing("--check-assets --assets " + assets.string());
        EXPECT_EQ(r.code, 1) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.name << "\n" << r.output;
    }
    const test_support::AssetFolder dir;
};

TEST_F(AssetCheckTest, DataTheGameCannotRunFailsTheCheckNamingTheFile) {
    const Case cases[] = {
        {"empty-level-list", "levels/Levels.json", R"({"Levels": []})", nullptr,
         "expected a list of at least 1"},
        {"empty-level", "levels/Level_03.json", "{}", nullptr, "the field 'PlatformData' is required"},
        {"empty-settings", "settings/GameSettings.json", "{}", nullptr,
         "the field 'LevelSettings' is required"},
        {"not-an-arena", "levels/Level_02.json", "\"templates/pickables/Coin\"",
         "\"templates/gameplay/ArenaMeadow\"", "PlatformData.Template has no Arena component"},
        {"boss-out-of-list", "levels/Level_01.json", "\"TemplateId\": 7", "\"TemplateId\": 0",
         "BossSettings.TemplateId is 7"},
        {"huge-number", "levels/Level_01.json", "\"Reward\": 1e309",
         "\"Reward\": ", "levels/Level_01.json: not valid JSON"},
        {"negative-duration", "levels/Level_01.json", "\"AttackDelay\": -2",
         "\"AttackDelay\": ", "AttackDelay: expected a number from 0"},
        {"track-on-a-missing-node", "animations/hero/Attack.json", "\"Model/Body/Tail\"",
         "\"Model/Body/Arm R\"", "no node 'Model/Body/Tail' below it"},
        {"far-away-spawn", "levels/Level_01.json", "\"SpawnRotation\": 1e39",
         "\"SpawnRotation\": ", "SpawnRotation: expected a finite number"},
        // Numbers that read well but make a level that cannot end, or ends wrongly.
        {"win-that-takes-coins", "levels/Level_01.json", "\"Reward\": -100",
         "\"Reward\": ", "at /Reward: expected a number from 0 to 100000, found -100"},
        {"boss-that-never-falls", "levels/Level_01.json", "\"HP\": 1000000000",
         "\"HP\": ", "at /BossSettings/HP: expected a number from 1 to 100, found 1000000000"},
        {"boss-without-hit-points", "levels/Level_01.json", "\"HP\": 0",
         "\"HP\": ", "at /BossSettings/HP: expected a number from 1 to 100, found 0"},
        {"hero-without-hit-points", "levels/Level_01.json", "\"PlayerHp\": -3",
         "\"PlayerHp\": ", "at /PlayerHp: expected a number from 0 to 20, found -3"},
        {"bullets-through-walls", "levels/Level_01.json", "\"AttackForce\": 10000",
         "\"AttackForce\": ", "at /BossSettings/AttackForce: expected a number from 0 to 60, found 10000"},
        {"hero-off-the-arena", "levels/Level_01.json", "\"Player\": {\n    \"Position\": [\n      1e6,",
         "\"Player\": {\n    \"Position\": [\n      0,",
         "at /Player/Position/0: expected a number from -30 to 30, found 1000000"},
        {"scenery-off-the-arena", "levels/Level_01.json",
         "\"InteractableObjects\": [\n    {\n      \"Position\": [\n        -2,\n        -31,",
         "\"InteractableObjects\": [\n    {\n      \"Position\": [\n        -2,\n        0,",
         "at /InteractableObjects/0/Position/1: expected a number from -30 to 30, found -31"},
        {"boss-height-off-the-arena", "levels/Level_01.json", "\"SpawnPosition\": [\n      0,\n      50,",
         "\"SpawnPosition\": [\n      0,\n      0,",
         "at /BossSettings/SpawnPosition/1: expected a number from -30 to 30, found 50"},
        // Scenes that load and then hold the player for ever.
        {"boot-that-never-leaves", "scenes/Boot.json", R"("components": [])",
         R"("components": [{"type": "Loading"}])",
         "scenes/Boot.json: no Loading component on any node; the scene needs one"},
        {"map-without-play-button", "scenes/Menu.json", "", "\"PlayButton\": \"UI/MenuWindow/Play\",",
         "the field 'PlayButton' is required"},
        {"map-play-button-null", "scenes/Menu.json", "\"PlayButton\": null",
         "\"PlayButton\": ", "PlayButton: expected a value (the field 'PlayButton' is required)"},
        {"map-without-its-window", "scenes/Menu.json", "\"menuWindow\": null",
         "\"menuWindow\": ", "menuWindow: expected a value (the field 'menuWindow' is required)"},
        {"fight-that-never-ends", "scenes/Main.json", R"("type": "Game")",
         "\"type\": \"EndGame\",\n     \"resultWindow\": \"Popups/ResultWindow\",\n     "
         "\"hatKeepWindow\": \"SkinWindows/HatKeepWindow\"",
         "scenes/Main.json: no EndGame component on any node; the scene needs one"},
        {"hero-key-before-the-start", "animations/hero/Attack.json", "\"time\": -3.5", "\"time\": 0.2",
         "at /tracks/0/keys/1/time: expected a time of 0 seconds or more, found -3.5"},
        {"hero-throw-played-backwards", "settings/GameSettings.json",
         "\"AttackSpeedCurveUntilActivate\": [\n        {\n          \"time\": 0,\n          \"value\": "
         "-3.5,",
         "\"AttackSpeedCurveUntilActivate\": [\n        {\n          \"time\": 0,\n          \"value\": 0,",
         "AttackSpeedCurveUntilActivate/0/value: expected a number from 0 to 1, found -3.5"},
        {"hero-slower-than-still", "settings/GameSettings.json", "\"AttackSpeedMultiplier\": -2",
         "\"AttackSpeedMultiplier\": ", "AttackSpeedMultiplier: expected a number of at least 0, found -2"},
        {"hero-throw-state-backwards", "animators/Hero.json",
         "\"clip\": \"animations/hero/Attack\", \"speed\": -3.5", "\"clip\": \"animations/hero/Attack\"",
         "animators/Hero.json: at /layers/0/states/5/speed: expected a speed of 0 or more, found -3.5"},
        {"hero-animator-backwards", "templates/characters/Hero.json",
         "\"controller\": \"animators/Hero\", \"speed\": -1", "\"controller\": \"animators/Hero\"",
         "templates/characters/Hero.json: at /components/0/speed: expected a number of at least 0, found -1"},
        {"wall-deeper-than-the-world", "templates/gameplay/ArenaMeadow.json",
         "\"size\": [\n        5.294331870159929,\n        3,\n        -1e30",
         "\"size\": [\n        5.294331870159929,\n        3,\n        1",
         "templates/gameplay/ArenaMeadow.json: at /children/7/children/0/components/0/size/2: expected a "
         "number from 0 to 1000"},
        {"hero-running-backwards", "settings/GameSettings.json", "\"MoveSpeed\": -5",
         "\"MoveSpeed\": ", "at /PlayerSettings/MoveSpeed: expected a number of at least 0, found -5"},
    };
    for (const Case& c : cases) ExpectRefused(c);
    const fs::path empty = dir / "empty";
    fs::create_directories(empty);
    const Result r = RunCapturing("--check-assets --assets " + empty.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("missing; the game cannot start without it"), std::string::npos) << r.output;
}

// A cosmetics catalogue that reads well but cannot work in play is refused with its file and field: the
// roulette needs a price, the unlock lists must point at cosmetics of their own slot, a set must be able
// to follow the hero, and a model's name is one cosmetic's identity.
TEST_F(AssetCheckTest, ACatalogueThatCannotWorkIsRefusedNamingItsField) {
    const char* catalogue = "settings/SkinsData.json";
    const Case cases[] = {
        {"no-unlock-price", catalogue,
         R"({"Skins": [{"Slot": "Head", "Model": "templates/skins/HatCap"}], "UnlockPrice": []})", nullptr,
         "settings/SkinsData.json: at /UnlockPrice: expected a list of at least 1 entry"},
        {"hat-outside-the-catalogue", catalogue, "\"unlockHatsData\": [\n  {\n   \"SkinId\": 99",
         "\"unlockHatsData\": [\n  {\n   \"SkinId\": ",
         "settings/SkinsData.json: at /unlockHatsData/0/SkinId: 99 is not an index into Skins"},
        {"negative-set-id", catalogue, "\"unlockSetsData\": [\n  {\n   \"SkinId\": -1",
         "\"unlockSetsData\": [\n  {\n   \"SkinId\": ",
         "settings/SkinsData.json: at /unlockSetsData/0/SkinId: -1 is not an index into Skins"},
        {"hat-earned-as-a-set", catalogue, "\"unlockSetsData\": [\n  {\n   \"SkinId\": 0",
         "\"unlockSetsData\": [\n  {\n   \"SkinId\": ",
         "at /unlockSetsData/0/SkinId: Skins/0 (HatCap) is a Head record; this list takes sets"},
        {"set-found-as-a-hat", catalogue, "\"unlockHatsData\": [\n  {\n   \"SkinId\": 13",
         "\"unlockHatsData\": [\n  {\n   \"SkinId\": ",
         "at /unlockHatsData/0/SkinId: Skins/13 (SetKnight) is a Set record; this list takes hats"},
        {"set-that-cannot-follow", "templates/skins/SetKnight.json", "\"components\": []",
         "\"components\": [\n  {\n   \"type\": \"SkinSetController\",\n   \"CurrentHips\": \"Model\"\n  }\n "
         "]",
         "templates/skins/SetKnight.json has no SkinSetController on its root"},
        {"record-without-a-model", catalogue, "\"Model\": null", "\"Model\": \"templates/skins/HatCap\"",
         "settings/SkinsData.json: at /Skins/0/Model: expected a value (the field 'Model' is required)"},
        {"one-model-two-records", catalogue, "\"Model\": \"templates/skins/HatCap\"",
         "\"Model\": \"templates/skins/HatParty\"",
         "settings/SkinsData.json: at /Skins/1/Model: 'HatCap' is also the model of Skins/0"},
    };
    for (const Case& c : cases) ExpectRefused(c);
}

// Copies of one entry, at one spot or spread out: a list longer than the limit is refused before its
// entries are read, a pile of bodies at one spot is refused, and a full list spread out still plays.
TEST_F(AssetCheckTest, CopiesOfOneObjectAreRefusedOrPlayWithinTheLimits) {
    struct Case {
        const char* name;
        const char* file;
        int copies;
        bool spread;           // the copies laid out two units apart, rows of 8 on the island
        const char* expected;  // "" when the check passes
    };
    const Case cases[] = {
        {"scenery-1e3", "levels/Level_04.json", 1000, false,
         "levels/Level_04.json: at /InteractableObjects: expected a list of at most 64 entries, not 1000"},
        {"scenery-1e4", "levels/Level_04.json", 10000, true,
         "levels/Level_04.json: at /InteractableObjects: expected a list of at most 64 entries, not 10000"},
        {"scenery-pile", "levels/Level_04.json", 5, false,
         "Level 'Level_04': InteractableObjects[4].Position: more than 4 objects start at one spot"},
        {"scenery-full-list", "levels/Level_04.json", 60, true, ""},
        {"bullet-1e3", "templates/bullets/CratePair.json", 1000, true,
         "templates/bullets/CratePair.json: at /children/128: the template makes more than 128 physics "
         "bodies"},
        {"bullet-1e4", "templates/bullets/CratePair.json", 10000, true,
         "templates/bullets/CratePair.json: at /children: expected at most 4096 children of one node"},
        {"bullet-pile", "templates/bullets/CratePair.json", 5, false,
         "templates/bullets/CratePair.json: at /children/0: more than 4 physics bodies start at one spot"},
    };
    for (const Case& c : cases) {
        const fs::path assets = Copy(c.name);
        const std::string text = ReadText(assets / c.file);
        // The first entry of the list, copied: scenery records in a level, child nodes in a template.
        const bool level = std::string(c.file).starts_with("levels/");
        const std::string list = level ? "\"InteractableObjects\": [" : "\"children\": [";
        const auto open = text.find(list);
        ASSERT_NE(open, std::string::npos) << c.name << ": the shipped file changed";
        const auto first = text.find('{', open);
        int depth = 0;
        auto end = first;
        for (; end < text.size(); ++end) {
            depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
            if (depth == 0) break;
        }
        const std::string entry = text.substr(first, end + 1 - first);
        const std::string key = level ? "\"Position\": [" : "\"position\": [";
        const auto at = entry.find(key);
        ASSERT_NE(at, std::string::npos) << c.name;
        const auto close = entry.find(']', at);
        std::string copies;
        for (int i = 0; i < c.copies; ++i) {
            // Within the island (the bot pass plays the level): a row of scenery out in the water would
            // make a level nobody can finish.
            const double x = c.spread ? -7.0 + 2.0 * (i % 8) : 0.0;
            const double z = c.spread ? -7.0 + 2.0 * (i / 8 % 8) : 0.0;
            copies += (i == 0 ? "" : ",") + entry.substr(0, at) + key + std::to_string(x) + ", 0.5, " +
                      std::to_string(z) + entry.substr(close);
        }
        // Everything up to the end of the list's last entry is replaced by the copies.
        depth = 1;
        auto listEnd = open + list.size();
        for (; listEnd < text.size() && depth > 0; ++listEnd)
            depth += text[listEnd] == '[' ? 1 : text[listEnd] == ']' ? -1 : 0;
        std::ofstream(assets / c.file)
            << text.substr(0, open) << list << copies << "]" << text.substr(listEnd);
        const Result r = RunCapturing("--check-assets --assets " + assets.string());
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(r.code, 0) << c.name << "\n" << r.output;
        } else {
            EXPECT_EQ(r.code, 1) << c.name << "\n" << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.name << "\n" << r.output;
        }
    }
}

// The check ends with the bot playing every level of the list, each from a fresh save: data that builds
// and starts well but makes a level the bot cannot finish within a few minutes of game time, or a level
// that ends taking coins, is refused with the level's file. The shipped data passes.
TEST_F(AssetCheckTest, TheBotPassRefusesALevelThatCannotEndOrEndsTakingCoins) {
    struct Case {
        const char* name;
        const char* file;
        const char* from;  // "" keeps the file as shipped
        std::string to;
        const char* expected;  // "" when the check passes
    };
    std::string longList = "\"levels/Level_10\"";
    for (int i = 0; i < 40000; ++i) longList += ", \"levels/Level_10\"";
    const Case cases[] = {
        {"shipped", "levels/Levels.json", "", "", ""},
        // 760 KB of one level listed again and again: each record is built and played once, so the
        // check costs the distinct levels, not the length of the list.
        {"one-level-listed-40000-times", "levels/Levels.json", "\"levels/Level_10\"", longList, ""},
        // Inside the arena's bounds, but off the island: the hero never reaches the fight.
        {"hero-off-the-island", "levels/Level_02.json",
         "\"Position\": [\n      0,\n      0,\n      -4\n    ]", "\"Position\": [25, 0, 25]",
         "levels/Level_02.json: level number 1: played by the bot, it had not ended after 180 seconds of "
         "game "
         "time"},
        // A coin boost below nothing: the win screen pays the reward and takes twice as much again.
        {"win-that-takes-coins", "scenes/Main.json", "\"type\": \"ScoreCounter\",",
         "\"type\": \"ScoreCounter\", \"BonusPercent\": -2,",
         // How many it takes depends on the coins picked up on the way.
         "levels/Level_01.json: level number 0: played by the bot, it ended (win) taking "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = Copy(c.name);
        if (*c.from != '\0') {
            std::string text = ReadText(assets / c.file);
            const auto at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << "the shipped file changed";
            text.replace(at, std::string(c.from).size(), c.to);
            std::ofstream(assets / c.file) << text;
        }
        const Result r = RunCapturing("--check-assets --assets " + assets.string());
        if (*c.expected == '\0') {
            EXPECT_EQ(r.code, 0) << r.output;
            EXPECT_NE(r.output.find("assets OK"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.code, 1) << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        }
    }
}

// Uses the same fault as the "boss-out-of-list" case, but plays the level instead of running the
// check.
TEST_F(AssetCheckTest, AHeadlessRunStopsWithExit1OnDataItCannotBuild) {
    const fs::path assets = Copy("bad-level");
    std::string text = ReadText(assets / "levels/Level_01.json");
    // The 15 is the length of the searched text, so only the digit changes. If the text is absent,
    // replace throws and the test fails rather than running on unspoiled data.
    text.replace(text.find("\"TemplateId\": 0"), 15, "\"TemplateId\": 7");
    std::ofstream(assets / "levels/Level_01.json") << text;
    // The 3000 frames are only a ceiling; the output must show that the run ended after the first.
    // Level 0 is the file Level_01.
    const Result r = RunCapturing("--headless --frames 3000 --level 0 --assets " + assets.string() +
                                  " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("brawl: bad game data: Level 'Level_01': BossSettings.TemplateId is 7"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("stopped after 1 frames headless"), std::string::npos) << "it never waits";
}

// A FIFO or a device in place of a designer file fails the check and a run at once, naming the file:
// neither ever waits on it.
TEST_F(AssetCheckTest, AFifoOrADeviceInPlaceOfADesignerFileIsABadAssetNeverAWait) {
    int copies = 0;
    for (const test_support::Special kind : {test_support::Special::Fifo, test_support::Special::Device}) {
        const std::string words = test_support::KindWords(kind);
        for (const char* file : {"scenes/Boot.json", "levels/Level_01.json"}) {
            const fs::path assets = Copy("special-" + std::to_string(copies++));
            fs::remove(assets / file);
            if (!test_support::MakeSpecial(assets / file, kind, {})) continue;
            SCOPED_TRACE(std::string(file) + " as " + words);
            const std::string said = std::string(file) + ": is " + words + ", not a regular file";
            const Result check = RunCapturing("--check-assets --assets " + assets.string());
            EXPECT_EQ(check.code, 1) << check.output;
            EXPECT_NE(check.output.find(said), std::string::npos) << check.output;
            const Result run =
                RunCapturing(std::string("--headless --frames 3000") +
                             (fs::path(file).stem() == "Boot" ? "" : " --level 0") + " --assets " +
                             assets.string() + " --data-dir " + (dir / "data").string());
            EXPECT_EQ(run.code, 1) << run.output;
            EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
        }
    }
}

// Three steps share one data folder: a run at the highest level number, an edit of its save, and a
// run that must leave the full counter unchanged.
TEST_F(AssetCheckTest, TheLastLevelNumberAndAFullAttemptCounterRunWithoutOverflow) {
    const fs::path data = dir / "data";
    // This run also creates save.db with the kv table that the insert below relies on.
    EXPECT_EQ(RunCapturing("--headless --frames 30 --level 2147483647 --data-dir " + data.string()).code, 0);
    // A save whose attempt counter is at the limit: starting one more level keeps it there.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "save.db").c_str(), &db), SQLITE_OK);
        // The upsert sets both values whether or not the first run stored these keys.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "INSERT INTO kv(key, value) VALUES('LevelCount', 2147483647), ('CurrentLevel', 2147483647) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Closed before the next run, so the game does not share the database with this
        // connection.
        sqlite3_close(db);
    }
    // Starting a level with the counter at 2147483647 is the edge case: one more in 32 bits would
    // wrap to -2147483648.
    EXPECT_EQ(RunCapturing("--headless --frames 30 --level 3 --data-dir " + data.string()).code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'LevelCount'", -1, &st, nullptr),
              SQLITE_OK);
    // A missing LevelCount row would give SQLITE_DONE here and stop the test before a value is
    // read.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Read as 64 bits, so a stored 2147483648 would show up as such instead of being cut to 32
    // bits.
    EXPECT_EQ(sqlite3_column_int64(st, 0), 2147483647LL) << "held at the limit, never negative";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
