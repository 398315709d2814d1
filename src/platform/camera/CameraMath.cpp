/*
 * Turns poses and lenses into rotations, matrices, screen positions and picking rays, holding no
 * state. The screen functions flip y and go through the viewport ones, whose shared half-angle
 * scaling makes a ray pass through the point that projects to its viewport position. An aspect
 * that is about to divide is replaced by 1 when it is zero, negative or tiny.
 */
#include "platform/camera/CameraMath.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng::CameraMath {
namespace {

float SafeAspect(float aspect) {
    return aspect > 1e-6f ? aspect : 1.0f;
}

float SafeAspect(glm::vec2 size) {
    return size.y > 0.0f ? SafeAspect(size.x / size.y) : 1.0f;
}

}  // namespace

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = forward / len;
    // In this left-handed frame up cross forward gives right: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    // Swapping the operands would mirror the basis, which no quaternion can represent.
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-5f) {
        // Looking straight along `up`: any right vector perpendicular to forward will do.
        r = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), f);
        // World z fails too when forward itself lies along z; x is then perpendicular to it.
        if (glm::length(r) < 1e-5f) r = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Pose LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up) {
    Pose p;
    p.position = eye;
    p.rotation = LookRotation(target - eye, up);
    return p;
}

glm::mat4 ViewMatrix(const Pose& pose) {
    // Inverse of translate * rotate, built directly (transpose of the rotation) rather than by a general
    // 4x4 inverse, so it stays exact for the orthonormal case; then mirror z into GL's -z-forward eye.
    glm::mat3 rt = glm::transpose(glm::mat3_cast(glm::normalize(pose.rotation)));
    glm::vec3 t = -(rt * pose.position);
    glm::mat4 view(1.0f);
    for (int c = 0; c < 3; ++c) {
        // Negating the third component of each column flips the eye's z row: a point 5 units ahead
        // of an unrotated camera lands at z = -5.
        view[c] = glm::vec4(rt[c].x, rt[c].y, -rt[c].z, 0.0f);
    }
    view[3] = glm::vec4(t.x, t.y, -t.z, 1.0f);
    return view;
}

glm::mat4 ProjectionMatrix(const CameraLens& lens, float aspect) {
    return glm::perspective(glm::radians(lens.fieldOfView), SafeAspect(aspect), lens.nearClip, lens.farClip);
}

float HorizontalFieldOfView(float verticalDegrees, float aspect) {
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(verticalDegrees) * 0.5f) * aspect));
}

float VerticalFieldOfView(float horizontalDegrees, float aspect) {
    // Divides where the horizontal version multiplies: 90 degrees across at aspect 2 gives about
    // 53.1 vertical.
    return glm::degrees(2.0f *
                        std::atan(std::tan(glm::radians(horizontalDegrees) * 0.5f) / SafeAspect(aspect)));
}

glm::vec3 WorldToViewport(const Pose& pose, const CameraLens& lens, float aspect, glm::vec3 world) {
    glm::vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
    float tanHalf = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
    float depth = local.z;
    // Points behind the camera mirror through it, as the projection would; callers check z.
    float d = std::fabs(depth) > 1e-6f ? depth : 1e-6f;
    // With a 90 degree lens (tanHalf 1) and aspect 2, local (2, 1, 2) gives x = y = 0.5, so
    // viewport (0.75, 0.75).
    float x = local.x / (d * tanHalf * SafeAspect(aspect));
    float y = local.y / (d * tanHalf);
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, depth};
}

glm::vec3 WorldToScreen(const Pose& pose, const CameraLens& lens, glm::vec2 screenSize, glm::vec3 world) {
    glm::vec3 v = WorldToViewport(pose, lens, SafeAspect(screenSize), world);
    return {v.x * screenSize.x, (1.0f - v.y) * screenSize.y, v.z};
}

Ray ViewportToRay(const Pose& pose, const CameraLens& lens, float aspect, glm::vec2 viewport) {
    float tanHalf = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
    // Undoes that mapping at depth 1: viewport (0.75, 0.75) becomes (1, 0.5, 1), the same
    // direction.
    glm::vec3 local((viewport.x * 2.0f - 1.0f) * tanHalf * SafeAspect(aspect),
                    (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    Ray ray;
    ray.direction = glm::normalize(pose.rotation * local);
    // Scales the unnormalized vector, whose z is 1, so the origin's depth is exactly nearClip even
    // towards the corners.
    ray.origin = pose.position + pose.rotation * (local * lens.nearClip);
    return ray;
}

Ray ScreenToRay(const Pose& pose, const CameraLens& lens, glm::vec2 screenSize, glm::vec2 screen) {
    glm::vec2 viewport(screenSize.x > 0.0f ? screen.x / screenSize.x : 0.5f,
                       screenSize.y > 0.0f ? 1.0f - screen.y / screenSize.y : 0.5f);
    return ViewportToRay(pose, lens, SafeAspect(screenSize), viewport);
}

}  // namespace eng::CameraMath
