#pragma once
// Drives one value through a getter and a setter: floats, vectors and colours interpolate linearly, rotations
// by the shortest way.

#include <cmath>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/TweenNode.h"

namespace eng {

namespace tweenmath {

inline glm::quat ShortestSlerp(const glm::quat& a, glm::quat b, float t) {
    float d = glm::dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // Nearly equal rotations: sin(theta) vanishes, interpolate the components instead.
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    // Unclamped t extrapolates along the same great circle, so Back and Elastic overshoot rotations too.
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

// The rotation `q` applied k times, from its angle and axis (no accumulated rounding).
inline glm::quat Power(glm::quat q, int k) {
    if (q.w < 0.0f) q = -q;
    const float angle = 2.0f * std::acos(glm::clamp(q.w, -1.0f, 1.0f));
    const glm::vec3 v(q.x, q.y, q.z);
    const float len = glm::length(v);
    if (len < 1e-7f || k == 0) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(angle * static_cast<float>(k), v / len);
}

inline float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(glm::clamp(d, 0.0f, 1.0f)));
}

}  // namespace tweenmath

// T is float, glm::vec2, glm::vec3, glm::vec4 or glm::quat.
template <class T>
class ValueDriver final : public TweenNode::Driver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(const T&)> setter, T endValue)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          endArg_(endValue),
          start_(endValue),
          end_(endValue) {}

    void Capture(bool relative, bool from) override {
        const T current = getter_ ? getter_() : endArg_;
        T given = endArg_;
        if (relative) {
            if constexpr (std::is_same_v<T, glm::quat>) {
                given = current * endArg_;
            } else {
                given = current + endArg_;
            }
        }
        start_ = from ? given : current;
        end_ = from ? current : given;
    }

    double Length() const override {
        if constexpr (std::is_same_v<T, float>) {
            return std::fabs(end_ - start_);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            return tweenmath::AngleDegrees(start_, end_);
        } else {
            return glm::length(end_ - start_);
        }
    }

    void Apply(float eased, int increment) override {
        if (!setter_) return;
        if constexpr (std::is_same_v<T, glm::quat>) {
            glm::quat q = tweenmath::ShortestSlerp(start_, end_, eased);
            if (increment != 0) {
                glm::quat delta = end_ * glm::inverse(start_);
                q = tweenmath::Power(delta, increment) * q;
            }
            setter_(q);
        } else {
            const T span = end_ - start_;
            setter_(start_ + span * (eased + static_cast<float>(increment)));
        }
    }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T endArg_;
    T start_;
    T end_;
};

}  // namespace eng
