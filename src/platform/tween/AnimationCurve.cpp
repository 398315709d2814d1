/*
 * Builds keyframed curves and samples them by cubic interpolation. The constructor and AddKey both
 * keep keys_ sorted by time, which the binary search in Evaluate relies on. EvaluateNormalized
 * only rescales its input and hands over to Evaluate.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Inserting after keys of equal time matches the stable sort. At that exact time Evaluate
    // starts from the last of them, giving a jump.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // With time strictly between the first and last key, b below is neither begin() nor end(), so
    // b - 1 and b both exist.
    if (keys_.size() == 1 || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // First key strictly after `time`; the segment is [b - 1, b].
    auto b = std::upper_bound(keys_.begin(), keys_.end(), time,
                              [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& ka = *(b - 1);
    const Keyframe& kb = *b;
    const float dt = kb.time - ka.time;
    if (dt <= 0.0f) return kb.value;
    if (std::isinf(ka.outTangent) || std::isinf(kb.inTangent)) return ka.value;

    // Tangents are per unit of time while s runs 0 to 1, hence the factor dt on them. EaseInOut(0,
    // 0, 2, 10) at 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
    const float s = (time - ka.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * ka.value + h10 * dt * ka.outTangent + h01 * kb.value + h11 * dt * kb.inTangent;
}

float AnimationCurve::EvaluateNormalized(float u) const {
    if (keys_.empty()) return 0.0f;
    const float t0 = keys_.front().time;
    const float t1 = keys_.back().time;
    return Evaluate(t0 + std::clamp(u, 0.0f, 1.0f) * (t1 - t0));
}

}  // namespace eng
