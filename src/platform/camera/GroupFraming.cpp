/*
 * Computes the pull-back distance as a running maximum: every sphere gives a lower bound for each
 * side plane and one for the near plane, and the largest wins.
 */
#include "platform/camera/GroupFraming.h"

#include <algorithm>
#include <cmath>

namespace eng::GroupFraming {

float FitDistance(const glm::quat& rotation, glm::vec3 aim, std::span<const BoundingSphere> spheres,
                  const CameraLens& lens, float aspect, float margin) {
    // The clamps on margin and field of view keep both half-angles above zero, so the divisions by
    // sine below stay finite.
    const float keep = 1.0f - std::clamp(margin, 0.0f, 0.9f);
    const float safeAspect = aspect > 1e-6f ? aspect : 1.0f;
    const float fov = std::clamp(lens.fieldOfView, 1.0f, 179.0f);
    const float tanV = std::tan(glm::radians(fov) * 0.5f);
    const float halfV = std::atan(keep * tanV);
    const float halfH = std::atan(keep * tanV * safeAspect);

    const glm::quat q = glm::normalize(rotation);
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = q * glm::vec3(0.0f, 1.0f, 0.0f);
    struct Plane {
        glm::vec3 normal;
        float sine;
    };
    const Plane planes[4] = {
        {std::cos(halfH) * r + std::sin(halfH) * f, std::sin(halfH)},
        {-std::cos(halfH) * r + std::sin(halfH) * f, std::sin(halfH)},
        {std::cos(halfV) * u + std::sin(halfV) * f, std::sin(halfV)},
        {-std::cos(halfV) * u + std::sin(halfV) * f, std::sin(halfV)},
    };

    // Starting at 0 makes an empty set return 0 and keeps the camera from passing the aim point.
    float s = 0.0f;
    for (const BoundingSphere& sphere : spheres) {
        const glm::vec3 d = sphere.centre - aim;
        const float radius = std::max(sphere.radius, 0.0f);
        // With a 90 degree view, aspect 1 and no margin, a unit sphere at the aim needs 1 / 0.707
        // = 1.41.
        for (const Plane& p : planes) s = std::max(s, (radius - glm::dot(p.normal, d)) / p.sine);
        s = std::max(s, radius + lens.nearClip - glm::dot(f, d));
    }
    return s;
}

}  // namespace eng::GroupFraming
