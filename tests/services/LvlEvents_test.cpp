// Level timing: the 1-based level number, whole seconds from the start, no place.

#include "services/LvlEvents.h"

#include "services/ServicesFixture.h"

namespace servicestest {
namespace {

using namespace brawl;

// Puts a scripted clock under LvlEvents and checks the parameters that reach the recording
// analytics service. The component lives on the carrier, so a test builds that before it reports a
// start and then a finish. Elapsed time is the difference between the clock readings at those two
// calls.
class LvlEventsTest : public ServicesFixture {
protected:
    void TearDown() override {
        // The hook is static and a test's lambda refers to a local clock that dies with the test
        // body, so it must be replaced here.
        LvlEvents::now = [] { return std::chrono::system_clock::now(); };
        ServicesFixture::TearDown();
    }
};

TEST_F(LvlEventsTest, FinishSendsWholeSecondsSinceTheStartAndTheLevelNumberPlusOne) {
    InstallScripted();
    MakeCarrier();
    LvlEvents* events = LvlEvents::TryInstance();
    ASSERT_NE(events, nullptr);
    auto clock = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    // Captured by reference, so moving the local clock moves the time LvlEvents reads.
    LvlEvents::now = [&] { return clock; };
    events->LevelStart(0, 4, 1, "Level_01");
    clock += std::chrono::milliseconds(75'900);
    events->LevelFinished(true, 3, 0, 4, 1, "Level_01");
    // The first finish leaves the start time in place: 75.9 s was cut to 75, and 76.4 s now gives
    // 76.
    clock += std::chrono::milliseconds(500);
    events->LevelFinished(false, 1, 2, 4, 1, "Level_03");
    ASSERT_EQ(analytics->events.size(), 3u);
    const auto& start = analytics->events[0];
    const auto& win = analytics->events[1];
    const auto& lose = analytics->events[2];
    EXPECT_EQ(start.Param("level_number"), "1");
    EXPECT_EQ(win.Param("time"), "75");
    EXPECT_EQ(win.Param("result"), "win");
    EXPECT_EQ(win.Param("progress"), "100");
    EXPECT_EQ(win.Param("level_number"), "1");
    // The recorder returns this text for an absent key, so no place was sent.
    EXPECT_EQ(win.Param("place"), "<missing>");
    EXPECT_EQ(lose.Param("time"), "76");
    EXPECT_EQ(lose.Param("result"), "lose");
    EXPECT_EQ(lose.Param("progress"), "0");
    EXPECT_EQ(lose.Param("level_number"), "3");
}

TEST_F(LvlEventsTest, AClockSetBackDuringTheLevelSendsZeroNotANegativeTime) {
    InstallScripted();
    MakeCarrier();
    auto clock = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    LvlEvents::now = [&] { return clock; };
    LvlEvents::TryInstance()->LevelStart(0, 1, 1, "Level_01");
    // The raw difference is now -3600 s.
    clock -= std::chrono::hours(1);
    LvlEvents::TryInstance()->LevelFinished(true, 1, 0, 1, 1, "Level_01");
    EXPECT_EQ(analytics->events.at(1).Param("time"), "0");
}

TEST_F(LvlEventsTest, TheFlowReachesLvlEventsThroughItsHooks) {
    InstallScripted();
    MakeCarrier();
    FlowHooks::LevelStart(4, 2, 3, "Level_05");
    FlowHooks::LevelFinished(false, 1, 4, 2, 3, "Level_05");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].Param("level_number"), "5");
    EXPECT_EQ(analytics->events[0].Param("level_loop"), "3");
    EXPECT_EQ(analytics->events[1].name, "level_finish");
    // One send request for each of the two events.
    EXPECT_EQ(analytics->sends, 2);
}

}  // namespace
}  // namespace servicestest
