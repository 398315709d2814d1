/*
 * Checks curve evaluation against hand-computed Hermite values, then key sorting and normalized
 * time. The expected numbers come from the cubic basis with s, the position between two keys from
 * 0 to 1, and each tangent scaled by the time between them.
 */
#include "platform/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng {
namespace {

// Each row carries its own curve, so cases with different keys share one loop.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;  // hand-computed
};

TEST(AnimationCurve, HermiteValues) {
    const float inf = std::numeric_limits<float>::infinity();
    // Keys (0, 0, out 2) and (2, 1, in 0): dt = 2. At t = 0.5, s = 0.25:
    //   h10 = s^3 - 2s^2 + s = 0.140625, h01 = -2s^3 + 3s^2 = 0.15625 -> 0.140625*2*2 + 0.15625 = 0.71875.
    // At t = 1, s = 0.5: h10 = 0.125, h01 = 0.5 -> 0.125*4 + 0.5 = 1.0.
    const AnimationCurve sloped({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    // Keys (1, 3, out 0) and (3, -1, in -4): at t = 2.5, s = 0.75: h00 = 0.15625, h01 = 0.84375,
    //   h11 = s^3 - s^2 = -0.140625 -> 0.46875 - 0.84375 + (-0.140625 * 2 * -4 = 1.125) = 0.75.
    const AnimationCurve falling({{1.0f, 3.0f, 0.0f, 0.0f}, {3.0f, -1.0f, -4.0f, 0.0f}});
    // At 1.5 the second segment is half done; flat tangents from 1 to 0 give 0.5.
    const AnimationCurve three(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 0.0f}});
    // An infinite tangent cannot go through the cubic, so the segment holds 2 until time 1, where
    // it becomes 5.
    const AnimationCurve step({{0.0f, 2.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    // The line from (0, 1) to (4, 9) has slope 2, giving 3 at time 1 and 8 at 3.5. Smoothstep at
    // 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const CurveCase cases[] = {
        {"no keys is 0", AnimationCurve(), 0.7f, 0.0f},
        {"one key is constant", AnimationCurve({{4.0f, 7.0f, 1.0f, 1.0f}}), -3.0f, 7.0f},
        {"one key is constant after it", AnimationCurve({{4.0f, 7.0f, 1.0f, 1.0f}}), 9.0f, 7.0f},
        {"linear tangents give a line", AnimationCurve::Linear(0.0f, 1.0f, 4.0f, 9.0f), 1.0f, 3.0f},
        {"linear tangents give a line (late)", AnimationCurve::Linear(0.0f, 1.0f, 4.0f, 9.0f), 3.5f, 8.0f},
        {"zero tangents are smoothstep", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"zero tangents are smoothstep (mid)", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.5f},
        {"out tangent scaled by dt", sloped, 0.5f, 0.71875f},
        {"out tangent scaled by dt (mid)", sloped, 1.0f, 1.0f},
        {"in tangent scaled by dt", falling, 2.5f, 0.75f},
        {"clamped before the first key", falling, 0.0f, 3.0f},
        {"clamped after the last key", falling, 10.0f, -1.0f},
        {"middle key of three, second segment", three, 1.5f, 0.5f},
        {"exactly on a key", three, 1.0f, 1.0f},
        {"infinite tangent holds the left value", step, 0.99f, 2.0f},
        {"infinite tangent reaches the right key", step, 1.0f, 5.0f},
    };
    for (const CurveCase& c : cases) {
        // Adds the row's name to a failure message, since all rows share one check.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, KeysAreSortedAndNormalisedEvaluationSpansThem) {
    // Keys are listed as time, value, in tangent, out tangent. They start in reverse order, and
    // the one added later belongs in the middle, so both the constructor and AddKey must sort.
    AnimationCurve c({{2.0f, 10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 10.0f, 10.0f}});
    c.AddKey({1.5f, 5.0f, 10.0f, 10.0f});
    ASSERT_EQ(c.Keys().size(), 3u);
    EXPECT_EQ(c.Keys()[0].time, 1.0f);
    EXPECT_EQ(c.Keys()[1].time, 1.5f);
    EXPECT_EQ(c.Keys()[2].time, 2.0f);
    // As an ease, u = 0..1 covers key times 1..2.
    EXPECT_NEAR(c.EvaluateNormalized(0.0f), 0.0f, 1e-6f);
    // Half of the span 1..2 is time 1.5, exactly the added key, so the result is its value 5.
    EXPECT_NEAR(c.EvaluateNormalized(0.5f), 5.0f, 1e-6f);
    EXPECT_NEAR(c.EvaluateNormalized(1.0f), 10.0f, 1e-6f);
    EXPECT_NEAR(c.EvaluateNormalized(0.25f), c.Evaluate(1.25f), 1e-6f);
}

}  // namespace
}  // namespace eng
