/*
 * Swings a rotation about a captured rest value. Capture reads that value and draws a list of
 * offsets; Apply then only interpolates in the list through OffsetAt, so equal progress gives an
 * equal rotation until the next Capture. Each write starts from the rest value, not from the
 * previous write, so no error builds up.
 */
#include "platform/tween/ShakeDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"

namespace eng {
namespace {

glm::vec3 RandomUnitVector() {
    // Uniform on the sphere: uniform height and uniform angle around it.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Expects a unit vector. The x axis is the second vector unless v lies close to it, where the
// cross product would shrink towards zero and could not be normalised.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

ShakeDriver::ShakeDriver(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                         float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      duration_(duration),
      strength_(strength),
      vibrato_(vibrato),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)),
      fadeOut_(fadeOut) {}

void ShakeDriver::Capture(bool, bool) {
    rest_ = getter_ ? getter_() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // At least two, as the last slot stays zero to end at rest and the fade divides by count - 1.
    // Vibrato 10 over 0.5 s gives 5 slots, 4 of them filled, with fades 1, 0.75, 0.5 and 0.25.
    const int count = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration_)));
    impulses_.assign(static_cast<size_t>(count), glm::vec3(0.0f));
    glm::vec3 dir = RandomUnitVector();
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) {
            // Swing back past the middle, turned away from the exact opposite by up to `randomness`.
            const glm::vec3 back = -dir;
            // A random axis square to back, so the turn below is the full angle between back and
            // the new direction.
            const glm::vec3 axis =
                glm::angleAxis(Random::Range(0.0f, glm::two_pi<float>()), back) * AnyPerpendicular(back);
            const float turn = glm::radians(Random::Range(0.0f, randomness_));
            dir = glm::normalize(glm::angleAxis(turn, axis) * back);
        }
        const float fade =
            fadeOut_ ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
        impulses_[static_cast<size_t>(i)] = dir * strength_ * fade;
    }
}

glm::vec3 ShakeDriver::OffsetAt(float progress) const {
    if (impulses_.empty()) return glm::vec3(0.0f);
    const float p = std::clamp(progress, 0.0f, 1.0f);
    const int count = static_cast<int>(impulses_.size());
    const float slice = p * static_cast<float>(count);
    // At progress 1 slice equals count, so the index is held at the last slot and f becomes 1.
    // With 5 slots, progress 0.5 gives slice 2.5, halfway from impulse 1 to impulse 2.
    const int i = std::min(static_cast<int>(slice), count - 1);
    const float f = std::min(slice - static_cast<float>(i), 1.0f);
    const glm::vec3 from = i == 0 ? glm::vec3(0.0f) : impulses_[static_cast<size_t>(i - 1)];
    return from + (impulses_[static_cast<size_t>(i)] - from) * f;
}

void ShakeDriver::Apply(float eased, int) {
    if (!setter_) return;
    setter_(rest_ * glm::quat(glm::radians(OffsetAt(eased))));
}

}  // namespace eng
