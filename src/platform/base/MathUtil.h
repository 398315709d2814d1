#pragma once
// Small maths shared by the whole engine layer. World convention: x right, y up, z forward; a node's
// forward is rotation * (0, 0, 1). Euler angles are degrees applied as roll (z), then pitch (x), then
// yaw (y): q = yaw * pitch * roll, which is what designers expect of a y-up world.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng::Math {

inline constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};

glm::quat EulerToQuat(glm::vec3 degrees);
// Angles in [0, 360) per axis; pitch is taken in (-90, 90) (mapped into [0, 360)).
glm::vec3 QuatToEuler(glm::quat rotation);

// The rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward
// gives the identity; a forward parallel to `up` picks another up so the result is still a rotation.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = Up);

// Signed smallest difference b - a of two angles in degrees, in [-180, 180).
float DeltaAngle(float a, float b);
float Repeat(float value, float length);

}  // namespace eng::Math
