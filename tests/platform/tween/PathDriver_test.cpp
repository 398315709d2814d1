#include "platform/tween/PathDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/TweenTestSupport.h"

namespace eng {
namespace {

class PathTest : public TweenFixture {
protected:
    // From the origin: 10 along x, 10 up y, then 13 along (3, 4, 12): 33 units in all.
    Tween Walk(float duration) {
        return system
            .Path(
                kOwner, [this] { return pos; }, [this](const glm::vec3& p) { pos = p; },
                {{10, 0, 0}, {10, 10, 0}, {13, 14, 12}}, duration)
            .SetEase(Tween::Ease::Linear)
            .OnWaypointChange([this](int i) { reached.push_back(i); });
    }

    glm::vec3 pos{0.0f};
    std::vector<int> reached;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PathTest, ConstantSpeedAlongFull3DSegments) {
    struct Case {
        float at;  // seconds of a 3.3 s walk: 10 units per second
        glm::vec3 expected;
    };
    const Case cases[] = {
        {0.5f, {5, 0, 0}},    {1.5f, {10, 5, 0}},
        {2.0f, {10, 10, 0}},  {2.65f, {11.5f, 12, 6}},  // halfway along the last, slanted segment
        {3.3f, {13, 14, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        pos = glm::vec3(0.0f);
        Tween t = Walk(3.3f);
        Frame(c.at);
        ExpectNear(pos, c.expected);
        t.Kill();
    }
}

TEST_F(PathTest, EveryWaypointIndexIsReportedInOrderEvenInABigStep) {
    struct Case {
        const char* name;
        std::vector<float> steps;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"start only", {0.1f}, {0}},
        {"one step across two waypoints", {2.5f}, {0, 1, 2}},
        {"one step to the end", {10.0f}, {0, 1, 2, 3}},
        {"small steps", std::vector<float>(40, 0.1f), {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos = glm::vec3(0.0f);
        reached.clear();
        Walk(3.3f);
        for (float dt : c.steps) Frame(dt);
        EXPECT_EQ(reached, c.expected);
        system.KillAll();
    }
}

TEST_F(PathTest, SpeedBasedPathReadsItsStartAfterTheDelayAndLoops) {
    pos = glm::vec3(0.0f);
    Tween t = Walk(10.0f).SetSpeedBased().SetDelay(0.5f).SetLoops(2, Tween::LoopType::Yoyo);
    Frame(0.25f);
    pos = glm::vec3(0.0f, 0.0f, -10.0f);  // moved before the start: the path now opens with a 14.14-unit leg
    Frame(0.25f + 1.0f);
    const float firstLeg = glm::length(glm::vec3(10, 0, 10));
    ExpectNear(pos, glm::vec3(0, 0, -10) + glm::normalize(glm::vec3(10, 0, 10)) * 10.0f);
    const float total = firstLeg + 10.0f + 13.0f;
    // To the far end and halfway back through the yoyo: the indexes count down on the return.
    Frame(total / 10.0f - 1.0f + 1.8f);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_TRUE(t.IsActive());
    Frame(10.0f);
    ExpectNear(pos, glm::vec3(0, 0, -10));
    EXPECT_EQ(reached.back(), 0);
}

TEST_F(PathTest, RestartLoopsReportTheStartAgainAndOnePointPathsArrive) {
    pos = glm::vec3(0.0f);
    Walk(3.3f).SetLoops(2);
    Frame(3.3f + 0.1f);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 0}));

    // Seeking back reports the points passed on the way back; a rewind to the start begins anew.
    reached.clear();
    pos = glm::vec3(0.0f);
    Tween walk = Walk(3.3f).SetAutoKill(false);
    walk.Goto(1.0f);
    walk.Goto(0.8f);  // 26.4 units: on the last segment again, so point 2 is the last one behind
    walk.Goto(0.0f);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 2, 0}));
    ExpectNear(pos, glm::vec3(0.0f));
    walk.Kill();

    // A one-waypoint path goes straight there and completes once.
    int completes = 0;
    glm::vec3 boat(1.0f, 0.0f, 0.0f);
    system
        .Path(
            kOwner, [&] { return boat; }, [&](const glm::vec3& p) { boat = p; }, {{1.0f, 0.0f, 4.0f}}, 2.0f)
        .SetSpeedBased()
        .SetEase(Tween::Ease::Linear)
        .OnComplete([&] { ++completes; });
    Frame(1.0f);
    ExpectNear(boat, glm::vec3(1, 0, 2));
    Frame(1.5f);
    ExpectNear(boat, glm::vec3(1, 0, 4));
    EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace eng
