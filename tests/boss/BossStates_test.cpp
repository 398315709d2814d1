// The boss's rules that need no scene: the ring walk, the stop list check and the impact draw.

#include "boss/BossStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace {

using brawl::BossStates::Hit;

TEST(BossRing, PathRunsForwardAroundTheRing) {
    struct Case {
        int from, to, ring;
        std::vector<int> path;
    };
    const std::vector<Case> cases = {
        {3, 7, 10, {3, 4, 5, 6, 7}},
        {7, 3, 10, {7, 8, 9, 0, 1, 2, 3}},
        {9, 0, 10, {9, 0}},
        {4, 4, 10, {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brawl::RingPath(c.from, c.to, c.ring), c.path) << c.from << "->" << c.to;
}

TEST(BossRing, EachMoveGoesFromOneStopToTheNextAndTheListWrapsRound) {
    struct Case {
        int current;  // the stop the boss is at
        int from, to;
        int after;  // the stop it is at once the leg is walked
    };
    const std::vector<int> stops = {5, 2, 8};
    const std::vector<Case> cases = {
        {0, 5, 2, 1},  {1, 2, 8, 2},
        {2, 8, 5, 0},  {3, 5, 2, 1},  // past the end (the list shrank): from the first stop again
        {-1, 5, 2, 1},                // never moved
    };
    for (const Case& c : cases) {
        int current = c.current;
        const brawl::StopLeg leg = brawl::NextStop(stops, current);
        EXPECT_EQ(leg.from, c.from) << "at " << c.current;
        EXPECT_EQ(leg.to, c.to) << "at " << c.current;
        EXPECT_EQ(current, c.after) << "at " << c.current;
    }
    int alone = 0;
    const brawl::StopLeg stay = brawl::NextStop({4}, alone);
    EXPECT_EQ(stay.from, 4);
    EXPECT_EQ(stay.to, 4);
    EXPECT_EQ(alone, 0);
}

TEST(BossRing, StopsOutsideTheRingAreDroppedAndLogged) {
    std::vector<std::string> lines;
    eng::Debug::SetEchoToStderr(false);
    eng::Debug::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(brawl::ValidStops({0, 12, 3, -1, 5}, 6), (std::vector<int>{0, 3, 5}));
    eng::Debug::SetSink({});
    eng::Debug::SetEchoToStderr(true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("StopsId[1] = 12"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("StopsId[3] = -1"), std::string::npos) << lines[1];
}

TEST(BossImpact, WeightsShortOfOneStillPickAVariant) {
    struct Case {
        std::vector<float> weights;
        double draw;
        int variant;
    };
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, 0.2, 0},
        {{0.5f, 0.5f}, 0.7, 1},
        {{0.5f, 0.499f}, 0.9995, 1},        // a hair under 1: the top of the draw lands on the last variant
        {{0.33f, 0.33f, 0.33f}, 0.995, 2},  // thirds typed as 0.33
        {{0.33f, 0.33f, 0.33f}, 0.5, 1},
        {{0.0f, 0.0f}, 0.5, 1},  // no weight at all: the last variant
        {{}, 0.5, -1},           // no variants: no "Rand"
    };
    for (const Case& c : cases) EXPECT_EQ(Hit::ChooseImpact(c.weights, c.draw), c.variant) << c.draw;
}

}  // namespace
