// The event log a bot-played run leaves: the bonus stop's pushes, every cosmetic gained and the stop's own
// level counters arrive with the catalogue's keys, in its order, with its values.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/SqliteKeyValueStore.h"
#include "support/GameBinary.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::vector<Json> Events(const fs::path& file) {
    std::vector<Json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
    return events;
}

std::vector<std::string> Keys(const Json& params) {
    std::vector<std::string> keys;
    for (const auto& item : params.items()) keys.push_back(item.key());
    return keys;
}

class BotEventLogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One folder per process: the cases may run in several test shards at once, each with its run.
        dir_ = fs::path(BRAWL_TEST_BINARY_DIR) / ("bot_event_log-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Levels 0 to 5 with the bonus stop at 4; the bot sits out the stop's rewarded ads.
        ASSERT_EQ(test_support::RunGame("--headless --autoplay --levels 6 --seed 5 --data-dir " +
                                        (dir_ / "data").string()),
                  0);
        events_ = Events(dir_ / "data" / "events.jsonl");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static std::vector<Json> Named(const std::string& name) {
        std::vector<Json> out;
        for (const Json& e : events_)
            if (e["event"] == name) out.push_back(e["params"]);
        return out;
    }
    static inline fs::path dir_;
    static inline std::vector<Json> events_;
};

TEST_F(BotEventLogTest, EachPushOfTheBonusStopSendsPowermeterWithTheCatalogueKeys) {
    const std::vector<Json> pushes = Named("powermeter");
    ASSERT_EQ(pushes.size(), 3u) << "one event per push, three pushes with the ads watched";
    const std::regex reward("Coins[0-9]+|Hat.+|Skin.+|Heart");
    for (std::size_t i = 0; i < pushes.size(); ++i) {
        SCOPED_TRACE(pushes[i].dump());
        const Json& p = pushes[i];
        EXPECT_EQ(Keys(p), (std::vector<std::string>{"current_level", "level_name", "step", "reward0",
                                                     "reward1", "reward2"}));
        // The stop is level 4; the level after it is the one saved when the scene opened.
        EXPECT_EQ(p["current_level"], 5);
        EXPECT_EQ(p["level_name"], "Level_06");
        EXPECT_EQ(p["step"], static_cast<int>(i) + 1);
        for (const char* key : {"reward0", "reward1", "reward2"})
            EXPECT_TRUE(std::regex_match(p[key].get<std::string>(), reward)) << key;
        EXPECT_EQ(p["reward0"], pushes[0]["reward0"]) << "the rewards do not change while the scene runs";
    }
}

TEST_F(BotEventLogTest, EveryCosmeticGainedIsReportedOnceWithItsKindAndWay) {
    const std::vector<Json> unlocks = Named("skin_unlock");
    ASSERT_FALSE(unlocks.empty());
    std::vector<std::string> reported;
    bool fromThePowerMeter = false;
    int boughtForCoins = 0;
    std::string bought;
    for (const Json& u : unlocks) {
        SCOPED_TRACE(u.dump());
        EXPECT_EQ(Keys(u), (std::vector<std::string>{"skin_type", "skin_name", "unlock_type"}));
        const std::string name = u["skin_name"];
        const std::string type = u["skin_type"];
        const std::string way = u["unlock_type"];
        // Sets are named Set..., hats Hat... in the catalogue.
        EXPECT_EQ(type, name.rfind("Set", 0) == 0 ? "fullbody" : "head");
        EXPECT_TRUE(way == "ingame" || way == "powermeter" || way == "hat_keep" || way == "random_coins" ||
                    way == "random_ads")
            << "a way of the catalogue";
        if (way == "ingame") {
            EXPECT_EQ(type, "fullbody") << "won levels earn sets";
        }
        if (way == "hat_keep") {
            EXPECT_EQ(type, "head") << "hats lie on the levels";
        }
        if (way == "random_coins") {
            EXPECT_EQ(type, "head") << "the coin roulette sells hats";
            ++boughtForCoins;
            bought = name;
        }
        fromThePowerMeter = fromThePowerMeter || way == "powermeter";
        reported.push_back(name);
    }
    EXPECT_TRUE(fromThePowerMeter) << "the stop's hat or set rewards are reported";
    EXPECT_GE(boughtForCoins, 1) << "the bot buys a random hat in the shop once its coins cover it";

    // Exactly the owned names, each once: no grant unreported and none reported twice.
    auto store = eng::SqliteKeyValueStore::Open((dir_ / "data").string());
    std::vector<std::string> owned;
    const std::string text = store->GetString("PurchasedSkins");
    for (std::size_t from = 0, comma; from <= text.size(); from = comma + 1) {
        comma = std::min(text.find(',', from), text.size());
        if (comma > from) owned.emplace_back(text, from, comma - from);
    }
    std::sort(owned.begin(), owned.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, owned);
    // The hat won last is worn, unless a later reward of the stop put on another hat it gained.
    const std::string worn = store->GetString("CurrentHat");
    EXPECT_TRUE(worn == bought || std::find(reported.begin(), reported.end(), worn) != reported.end())
        << worn;
    EXPECT_FALSE(worn.empty()) << "the bot wears what it bought";
}

TEST_F(BotEventLogTest, TheBonusStopsFinishCarriesItsOwnCountersNotTheFightsBefore) {
    const std::vector<Json> finishes = Named("level_finish");
    ASSERT_EQ(finishes.size(), 6u);
    const Json& fight = finishes[3];  // level 3, just before the stop
    const Json& stop = finishes[4];
    ASSERT_EQ(stop["level_name"], "Level_05") << stop.dump();
    EXPECT_GT(fight["player_shoots"].get<int>(), 0) << "the fight before it threw: " << fight.dump();
    EXPECT_EQ(stop["player_shoots"], 0) << stop.dump();
    EXPECT_EQ(stop["boss_shoots"], 0) << stop.dump();
    EXPECT_EQ(stop["player_hp_lose"], 0) << stop.dump();
    EXPECT_EQ(stop["result"], "win");
}

}  // namespace
