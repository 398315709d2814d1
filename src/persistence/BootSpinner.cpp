#include "persistence/BootSpinner.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/time/Time.h"

namespace brawl {

void BootSpinner::Update() {
    // A long first frame must not fling the spinner round several turns: at most a tenth of a second.
    const float step = std::fmin(eng::Time::UnscaledDeltaTime(), 0.1f);
    angle_ = std::fmod(angle_ + degreesPerSecond * step, 360.0f);
    // Screen y points down, so a negative turn about z reads clockwise.
    transform().SetLocalRotation(glm::angleAxis(glm::radians(-angle_), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace brawl
