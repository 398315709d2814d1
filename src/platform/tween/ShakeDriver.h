#pragma once
// Shakes a rotation around the value it had when the shake started: a run of random impulses (Euler offsets
// in degrees, applied in the object's local axes) joined by straight lines, ending back at the start.

#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/TweenNode.h"

namespace eng {

class ShakeDriver final : public TweenNode::Driver {
public:
    // strength: largest offset per axis, degrees. vibrato: impulses per second. randomness: degrees, how far
    // each impulse may turn away from the exact opposite of the previous one (0 = straight back and forth,
    // 180 = anywhere). fadeOut: impulses shrink linearly to nothing by the end.
    ShakeDriver(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut);

    // Reads the rest rotation and draws the impulses from the run's random source.
    void Capture(bool relative, bool from) override;
    double Length() const override { return 0.0; }
    void Apply(float eased, int increment) override;

    // Euler offset (degrees) at progress 0..1.
    glm::vec3 OffsetAt(float progress) const;
    const std::vector<glm::vec3>& Impulses() const { return impulses_; }

private:
    std::function<glm::quat()> getter_;
    std::function<void(const glm::quat&)> setter_;
    float duration_;
    glm::vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<glm::vec3> impulses_;  // offsets reached at the end of each equal slice; the last is zero
};

}  // namespace eng
