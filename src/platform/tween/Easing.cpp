/*
 * Turns a tween's linear progress into eased progress, without keeping any state. Evaluate clamps
 * the input and picks one formula; each runs from 0 to 1 apart from rounding, though Back and
 * Elastic leave that range on the way. Out forms mirror their In form as 1 - f(1 - t), and InOut
 * forms join two half-size pieces at t = 0.5, where both must give 0.5.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // the classic 10% overshoot of Back
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot for each half of InOutBack

// Four parabolas of equal steepness. Each subtraction centres t on its arc and the added constant
// is that arc's low point, chosen so neighbouring arcs meet at 1. For t = 0.5 the second arc gives
// 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// The polynomial families differ only in their power (multiplied out: std::pow dominated a frame's cost).
float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
float InOutPow(float t, int n) {
    // The factor 2^(n - 1) brings the first half to 0.5 at the middle: for n = 3, 4 * 0.125. The
    // shift needs n of at least 1.
    return t < 0.5f ? static_cast<float>(1 << (n - 1)) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace

float Easing::Evaluate(Tween::Ease ease, float t) {
    using E = Tween::Ease;
    // The circular eases depend on this clamp: outside 0..1 their square roots would get negative
    // arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case E::Linear:
            return t;
        case E::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case E::OutSine:
            return std::sin(t * kPi / 2.0f);
        case E::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case E::InQuad:
            return InPow(t, 2);
        case E::OutQuad:
            return OutPow(t, 2);
        case E::InOutQuad:
            return InOutPow(t, 2);
        case E::InCubic:
            return InPow(t, 3);
        case E::OutCubic:
            return OutPow(t, 3);
        case E::InOutCubic:
            return InOutPow(t, 3);
        case E::InQuart:
            return InPow(t, 4);
        case E::OutQuart:
            return OutPow(t, 4);
        case E::InOutQuart:
            return InOutPow(t, 4);
        case E::InQuint:
            return InPow(t, 5);
        case E::OutQuint:
            return OutPow(t, 5);
        case E::InOutQuint:
            return InOutPow(t, 5);
        case E::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0;
            // OutExpo pins its end for the same reason.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case E::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case E::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case E::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case E::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case E::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case E::InBack:
            // The negative square term wins early on, so the value dips below 0: about -0.088 at t
            // = 0.5. At t = 1 the factors leave exactly one unit.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case E::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case E::InOutBack: {
            const float c = kBackInOut;
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) /
                             2.0f;
        }
        case E::InElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // The sine repeats every 0.3 of t. The 10.75 offset puts its phase at -pi/2 when t =
            // 1, so the wave meets the pinned end value 1.
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case E::OutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case E::InOutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // With this period and the 11.125 offset the phase is -pi/2 at t = 0.5, so both
            // branches give 0.5 there.
            constexpr float c5 = 2.0f * kPi / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                       : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f +
                             1.0f;
        }
        case E::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case E::OutBounce:
            return OutBounce(t);
        case E::InOutBounce:
            // Each half runs the bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2 = 0.1171875.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value matching no case above eases linearly.
    return t;
}

}  // namespace eng
