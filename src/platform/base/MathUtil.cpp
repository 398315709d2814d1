#include "platform/base/MathUtil.h"

#include <cmath>

namespace eng::Math {

glm::quat EulerToQuat(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = glm::angleAxis(r.y, Up);
    const glm::quat pitch = glm::angleAxis(r.x, Right);
    const glm::quat roll = glm::angleAxis(r.z, Forward);
    return yaw * pitch * roll;
}

float Repeat(float value, float length) {
    float r = std::fmod(value, length);
    if (r < 0.0f) r += length;
    if (r >= length) r -= length;
    return r;
}

glm::vec3 QuatToEuler(glm::quat q) {
    // Rotation matrix of yaw(y) * pitch(x) * roll(z); read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]. Row 1 of column 2 is -sin(pitch).
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    const glm::vec3 deg = glm::degrees(glm::vec3(pitch, yaw, roll));
    return {Repeat(deg.x, 360.0f), Repeat(deg.y, 360.0f), Repeat(deg.z, 360.0f)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: any up at right angles will do; pick one that is stable.
        r = glm::cross(std::abs(f.z) < 0.9f ? Forward : Right, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // Columns are where the local axes x (right), y (up), z (forward) land.
    const glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d >= 180.0f) d -= 360.0f;
    return d;
}

}  // namespace eng::Math
