/*
 * Runs one rotator through a table of time scales and frame counts and compares the final rotation
 * with the expected angles. Each case gets a fresh engine and reset time, because time is global
 * and would carry over.
 */
#include "hud/ObjectRotator.h"

#include <gtest/gtest.h>

#include "platform/base/MathUtil.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace hud_test {
namespace {

using brawl::ObjectRotator;

// Angle between two rotations, degrees.
float AngleBetween(glm::quat a, glm::quat b) {
    // The absolute value makes q and -q, which are the same rotation, count as equal. The cap at 1
    // keeps a dot product rounded slightly above it from turning acos into NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(ObjectRotator, SpinsByScaledOrUnscaledFrameTime) {
    struct Case {
        bool unscaled;
        float timeScale;
        int frames;
        glm::vec3 start;
        glm::vec3 expected;  // Euler degrees
    };
    // At 90 degrees a second, 50 frames of 0.02 s make one second and 90 degrees; half the time
    // scale gives 45, and 150 frames give 270.
    const Case cases[] = {
        {false, 1.0f, 50, {0, 0, 0}, {0, 90, 0}},     {false, 0.5f, 50, {0, 0, 0}, {0, 45, 0}},
        {false, 0.0f, 50, {0, 0, 0}, {0, 0, 0}},     // paused
        {true, 0.0f, 50, {0, 0, 0}, {0, 90, 0}},     // spins through the pause
        {false, 1.0f, 150, {0, 0, 0}, {0, 270, 0}},  // past 180 without reversing
        {false, 1.0f, 150, {0, 0, 30}, {0, 270, 30}},
    };
    for (const Case& c : cases) {
        eng::Time::Reset();
        eng::Runtime runtime{eng::Runtime::Options::Bare()};
        eng::Engine engine;
        engine.SetHeadless(true);
        eng::Scene& scene = engine.CreateScene("Props");
        eng::GameObject* coin = scene.CreateObject("Coin");
        coin->transform().SetEulerAngles(c.start);
        auto* rotator = coin->AddComponent<ObjectRotator>();
        rotator->Speed = {0, 90, 0};
        rotator->useUnscaled = c.unscaled;
        eng::Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) engine.Frame(0.02f);
        // The time scale is global, so it goes back to 1 before the engine of this case is torn
        // down.
        eng::Time::SetTimeScale(1.0f);
        EXPECT_LT(AngleBetween(coin->transform().Rotation(), eng::Math::EulerToQuat(c.expected)), 0.1f)
            << "unscaled " << c.unscaled << ", time scale " << c.timeScale << ", frames " << c.frames;
    }
}

}  // namespace
}  // namespace hud_test
