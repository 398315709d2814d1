#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using E = Tween::Ease;

struct EaseCase {
    E ease;
    const char* name;
    float atHalf;  // worked out by hand from the family's equation
};

// Values at 0.5; for example InSine = 1 - cos(pi/4), OutBack = 1 - 2.70158/8 + 1.70158/4,
// InElastic = -2^-5 * sin(-5.75 * 2pi/3) = -sin(pi/6)/32, OutBounce = 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75.
const EaseCase kCases[] = {
    {E::Linear, "Linear", 0.5f},
    {E::InSine, "InSine", 0.29289322f},
    {E::OutSine, "OutSine", 0.70710678f},
    {E::InOutSine, "InOutSine", 0.5f},
    {E::InQuad, "InQuad", 0.25f},
    {E::OutQuad, "OutQuad", 0.75f},
    {E::InOutQuad, "InOutQuad", 0.5f},
    {E::InCubic, "InCubic", 0.125f},
    {E::OutCubic, "OutCubic", 0.875f},
    {E::InOutCubic, "InOutCubic", 0.5f},
    {E::InQuart, "InQuart", 0.0625f},
    {E::OutQuart, "OutQuart", 0.9375f},
    {E::InOutQuart, "InOutQuart", 0.5f},
    {E::InQuint, "InQuint", 0.03125f},
    {E::OutQuint, "OutQuint", 0.96875f},
    {E::InOutQuint, "InOutQuint", 0.5f},
    {E::InExpo, "InExpo", 0.03125f},
    {E::OutExpo, "OutExpo", 0.96875f},
    {E::InOutExpo, "InOutExpo", 0.5f},
    {E::InCirc, "InCirc", 0.13397460f},
    {E::OutCirc, "OutCirc", 0.86602540f},
    {E::InOutCirc, "InOutCirc", 0.5f},
    {E::InBack, "InBack", -0.0876975f},
    {E::OutBack, "OutBack", 1.0876975f},
    {E::InOutBack, "InOutBack", 0.5f},
    {E::InElastic, "InElastic", -0.015625f},
    {E::OutElastic, "OutElastic", 1.015625f},
    {E::InOutElastic, "InOutElastic", 0.5f},
    {E::InBounce, "InBounce", 0.234375f},
    {E::OutBounce, "OutBounce", 0.765625f},
    {E::InOutBounce, "InOutBounce", 0.5f},
};

TEST(Easing, EveryEaseAtStartHalfAndEnd) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(Easing, QuarterPointsOfAsymmetricHalvesAndClamping) {
    // InOut families are the In ease squeezed into the first half: InOutCubic(0.25) = 4 * 0.25^3.
    EXPECT_NEAR(Easing::Evaluate(E::InOutCubic, 0.25f), 0.0625f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(E::InOutCubic, 0.75f), 0.9375f, 1e-6f);
    // OutBounce's first arc ends exactly on 1 at t = 1/2.75.
    EXPECT_NEAR(Easing::Evaluate(E::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
    // Outside 0..1 the ease holds its ends.
    EXPECT_EQ(Easing::Evaluate(E::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(E::InQuad, 2.0f), 1.0f);
    EXPECT_EQ(Tween::kDefaultEase, E::OutQuad);
}

}  // namespace
}  // namespace eng
