// The analytics catalogue: names, keys in order, value texts, the debug line and the level parameters.

#include "services/EventsManager.h"

#include "gameplay/LevelBuilder.h"
#include "persistence/PlayerData.h"
#include "services/ServicesFixture.h"
#include "settings/GameSettings.h"

namespace servicestest {
namespace {

using namespace brawl;
using Keys = std::vector<std::string>;

// Tests call the catalogue directly and read what reached the recording analytics: names, keys in
// their order and value texts. The list of three levels fixes what names, numbers and loops must
// come out of a saved level index.
class EventsManagerTest : public ServicesFixture {
protected:
    // The settings are unloaded only after the files are written, so that the next use reads this
    // list and not one loaded earlier.
    void SetUp() override {
        ServicesFixture::SetUp();
        // The level names come from a level list of the test's own.
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            Write("levels/" + std::string(name) + ".json", "{}");
        // The order in this list counts: a saved level index picks its entry by position, starting
        // at 0 and wrapping round after 3.
        Write("levels/Levels.json", R"({"Levels": ["levels/Alpha", "levels/Beta", "levels/Gamma"]})");
        Write("settings/GameSettings.json", R"({"LevelSettings": {"Current": "levels/Levels"}})");
        GameSettings::Unload();
    }
    // Unloaded once more at the end, or the next test would go on with the three levels of this
    // one.
    void TearDown() override {
        ServicesFixture::TearDown();
        GameSettings::Unload();
    }
    EventsManager& events = EventsManager::Instance();
};

// After the prefix and two spaces, key and value stand together with nothing between them, and a
// space parts the pairs: "show_reason" and "new_player" give "show_reasonnew_player".
TEST_F(EventsManagerTest, DebugLineRunsKeysAndValuesTogetherAfterThePrefix) {
    std::vector<std::string> lines;
    eng::Debug::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    events.RateUs(RateUsReason::new_player, 4);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "SendEvent:  show_reasonnew_player rate_result4");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "rate_us");
}

// The enumerators go out under their own names and a bool as "true" or "false", so renaming an
// enumerator changes the reported text.
TEST_F(EventsManagerTest, AdEventsCarryTheirKeysInOrderAndBooleansAsLowerCaseWords) {
    events.VideoAdsAvailable(AdType::rewarded, "revive", AdResult::success, true);
    events.VideoAdsStarted(AdType::interstitial, "idle", StartAdResult::cancel, false);
    ASSERT_EQ(analytics->events.size(), 2u);
    const Keys keys{"ad_type", "placement", "result", "connection"};
    EXPECT_EQ(analytics->events[0].name, "video_ads_available");
    EXPECT_EQ(analytics->events[0].Keys(), keys);
    EXPECT_EQ(analytics->events[0].Param("connection"), "true");
    EXPECT_EQ(analytics->events[0].Param("ad_type"), "rewarded");
    EXPECT_EQ(analytics->events[1].name, "video_ads_started");
    EXPECT_EQ(analytics->events[1].Param("connection"), "false");
    EXPECT_EQ(analytics->events[1].Param("result"), "cancel");
    EXPECT_EQ(analytics->sends, 0) << "only level events are sent at once";
}

// With three levels, index 4 is entry 4 mod 3 = 1, Beta, reported as number 1 + 1 = 2, in loop 4 /
// 3 + 1 = 2. The last argument, 123, appears under none of the ten keys.
TEST_F(EventsManagerTest, WatchBeforeAnyLevelStartCarriesTheSavedProgressAfterItThatStart) {
    PlayerData::Instance().SetCurrentLevel(4);  // entry 1 (Beta) of loop 2
    PlayerData::Instance().SetLevelCount(9);
    events.VideoAdsWatch(AdType::rewarded, "skip", AdWatchResult::watched, true, 123);
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& before = analytics->events[0];
    EXPECT_EQ(before.Keys(),
              (Keys{"ad_type", "placement", "result", "connection", "level_number", "level_current",
                    "level_name", "level_count", "level_diff", "level_loop"}));
    EXPECT_EQ(before.Param("level_number"), "2");
    EXPECT_EQ(before.Param("level_current"), "4");
    EXPECT_EQ(before.Param("level_name"), "Beta");
    EXPECT_EQ(before.Param("level_count"), "9");
    EXPECT_EQ(before.Param("level_diff"), "standart");
    EXPECT_EQ(before.Param("level_loop"), "2");

    // The call is given no level_current, so the event takes it from the save, which still says 4
    // here.
    events.SendLevelStart(3, "Gamma", 10, 1);
    PlayerData::Instance().SetCurrentLevel(7);  // later progress does not change the start's parameters
    events.VideoAdsWatch(AdType::interstitial, "idle", AdWatchResult::watched, false, 0);
    const auto& start = analytics->events[1];
    const auto& after = analytics->events[2];
    EXPECT_EQ(start.name, "level_start");
    EXPECT_EQ(start.Keys(), (Keys{"level_number", "level_current", "level_name", "level_count", "level_diff",
                                  "level_loop"}));
    ASSERT_EQ(after.params.size(), 10u);
    // The first four parameters of a watch are its ad keys, so its level block begins at index 4
    // and must repeat the six of the start, in the same order and with the same values.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(after.params[4 + i].first, start.params[i].first);
        EXPECT_EQ(after.params[4 + i].second, start.params[i].second);
    }
    EXPECT_EQ(after.Param("level_current"), "4") << "the level_current of that start";
    // Three events were recorded but only one send was asked for, so the two watches wait.
    EXPECT_EQ(analytics->sends, 1) << "level_start is sent at once";
}

// The finish carries the same six level keys as a start, then result, time and progress, then the
// three counters in the order they are given: 12, 7 and 2.
TEST_F(EventsManagerTest, LevelFinishAddsResultTimeProgressAndTheLevelCounters) {
    events.SendLevelFinish(1, "Alpha", 3, 1, "win", 75, 100, {12, 7, 2});
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& e = analytics->events[0];
    EXPECT_EQ(e.name, "level_finish");
    EXPECT_EQ(e.Keys(),
              (Keys{"level_number", "level_current", "level_name", "level_count", "level_diff", "level_loop",
                    "result", "time", "progress", "player_shoots", "boss_shoots", "player_hp_lose"}));
    EXPECT_EQ(e.Param("result"), "win");
    EXPECT_EQ(e.Param("time"), "75");
    EXPECT_EQ(e.Param("progress"), "100");
    EXPECT_EQ(e.Param("player_shoots"), "12");
    EXPECT_EQ(e.Param("boss_shoots"), "7");
    EXPECT_EQ(e.Param("player_hp_lose"), "2");
    // Index 7 is the time: six level keys and the result come before it. Param gives text, so the
    // stored type has to be looked at directly.
    EXPECT_TRUE(std::holds_alternative<int>(e.params[7].second)) << "time is an integer";
    EXPECT_EQ(analytics->sends, 1);
}

// Five offers are cut to the first three, one offer gives reward0 alone, and an empty list adds no
// reward key at all instead of empty ones.
TEST_F(EventsManagerTest, PowerMeterSendsAtMostThreeRewards) {
    const std::vector<std::vector<std::string>> offers{{"a", "b", "c", "d", "e"}, {"coins"}, {}};
    const std::vector<Keys> expected{{"current_level", "level_name", "step", "reward0", "reward1", "reward2"},
                                     {"current_level", "level_name", "step", "reward0"},
                                     {"current_level", "level_name", "step"}};
    for (std::size_t i = 0; i < offers.size(); ++i) {
        events.PowerMeter(5, "Beta", 2, offers[i]);
        EXPECT_EQ(analytics->events.back().name, "powermeter");
        EXPECT_EQ(analytics->events.back().Keys(), expected[i]);
    }
    // The third reward is "c", so the cut keeps the offers in their order and drops the tail.
    EXPECT_EQ(analytics->events[0].Param("reward2"), "c");
}

// The unlock type tells apart the ways to the same skin, so it must arrive as its own key beside
// the skin's type and name.
TEST_F(EventsManagerTest, SkinUnlockNamesTheWayItWasWon) {
    events.SkinUnlock(SkinType::head, "Cowboy", UnlockType::hat_keep);
    const auto& e = analytics->events.at(0);
    EXPECT_EQ(e.name, "skin_unlock");
    EXPECT_EQ(e.Keys(), (Keys{"skin_type", "skin_name", "unlock_type"}));
    EXPECT_EQ(e.Param("skin_type"), "head");
    EXPECT_EQ(e.Param("unlock_type"), "hat_keep");
}

}  // namespace
}  // namespace servicestest
