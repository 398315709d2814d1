#pragma once
// Keyframed curves made by designers: a value over time, used for eases, pulses and speed profiles.

#include <vector>

namespace eng {

// One key of an AnimationCurve. Tangents are slopes (value per unit of time); an infinite tangent on either
// side of a segment holds the left key's value until the right key (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key
    float outTangent = 0.0f;  // slope leaving this key
};

// A piecewise cubic Hermite curve through keyframes kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys may come in any order; they are sorted by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (zero tangents): a smoothstep from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

    // No keys: 0. One key: its value. Before the first / after the last key: that key's value.
    float Evaluate(float time) const;
    // The curve as an ease: u in 0..1 maps onto the span from the first key's time to the last key's.
    float EvaluateNormalized(float u) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
