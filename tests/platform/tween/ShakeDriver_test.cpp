#include "platform/tween/ShakeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/base/Random.h"
#include "platform/tween/TweenTestSupport.h"

namespace eng {
namespace {

class ShakeTest : public TweenFixture {
protected:
    // Plays a 1 s shake of strength 20 degrees per axis in 50 frames and returns the angle (degrees) away
    // from the rest rotation at each frame.
    std::vector<float> Play(std::uint64_t seed, bool fadeOut, int vibrato = 10) {
        Random::Seed(seed);
        const glm::quat rest = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
        rotation = rest;
        system.ShakeRotation(
            kOwner, [this] { return rotation; }, [this](const glm::quat& q) { rotation = q; }, 1.0f,
            glm::vec3(20.0f), vibrato, 90.0f, fadeOut);
        std::vector<float> angles;
        for (int i = 0; i < 50; ++i) {
            Frame(0.02f);
            angles.push_back(glm::degrees(glm::angle(glm::inverse(rest) * rotation)));
        }
        EXPECT_EQ(system.ActiveCount(), 0);
        EXPECT_LT(glm::degrees(glm::angle(glm::inverse(rest) * rotation)), 1e-2f);  // back at rest
        return angles;
    }

    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

float MaxOf(const std::vector<float>& v, size_t from, size_t to) {
    return *std::max_element(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
}

TEST_F(ShakeTest, SameSeedSameShake) {
    const std::vector<float> a = Play(5, true);
    const std::vector<float> b = Play(5, true);
    const std::vector<float> c = Play(6, true);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ShakeTest, FadeOutDecaysAndStrengthBoundsTheOffset) {
    struct Case {
        const char* name;
        bool fadeOut;
        bool expectDecay;
    };
    const Case cases[] = {{"fading", true, true}, {"steady", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const std::vector<float> angles = Play(seed, c.fadeOut);
            const float early = MaxOf(angles, 0, 15);
            const float late = MaxOf(angles, 30, 45);
            // No axis offset exceeds 20 degrees, so the whole turn stays under 20 * sqrt(3).
            EXPECT_LT(MaxOf(angles, 0, 50), 20.0f * 1.7321f);
            EXPECT_GT(early, 5.0f);
            if (c.expectDecay) {
                EXPECT_LT(late, early * 0.75f);
            } else {
                EXPECT_GT(late, 10.0f);
            }
        }
    }
}

TEST_F(ShakeTest, ImpulsesFollowVibratoAndAlternate) {
    Random::Seed(3);
    ShakeDriver shake([] { return glm::quat(1, 0, 0, 0); }, [](const glm::quat&) {}, 0.5f,
                      glm::vec3(10.0f, 0, 0), 12, 0.0f, false);
    shake.Capture(false, false);
    // 12 impulses per second for 0.5 s; the last one is the rest.
    ASSERT_EQ(shake.Impulses().size(), 6u);
    EXPECT_EQ(shake.Impulses().back(), glm::vec3(0.0f));
    // With no randomness every impulse swings straight back through the middle.
    for (size_t i = 1; i + 1 < shake.Impulses().size(); ++i) {
        EXPECT_LT(glm::dot(shake.Impulses()[i], shake.Impulses()[i - 1]), 0.0f);
    }
    EXPECT_EQ(shake.OffsetAt(0.0f), glm::vec3(0.0f));
}

}  // namespace
}  // namespace eng
