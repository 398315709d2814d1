#pragma once
// Camera maths over plain poses, shared by the renderer, the virtual cameras and UI anchoring.
// World convention: x right, y up, z forward (a left-handed frame); a pose's forward is rotation * (0, 0, 1).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// Where a camera (or any node) stands and how it is turned.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
    glm::vec3 Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
};

// The optics of a perspective camera.
struct CameraLens {
    float fieldOfView = 60.0f;  // degrees, vertical, default 60
    float nearClip = 0.3f;      // world units, default 0.3
    float farClip = 500.0f;     // world units, default 500
};

// A half-line in the world: picking and aiming cast these from the screen.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

namespace CameraMath {

// The rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward gives
// the identity; a forward parallel to `up` picks another up so the result is still a proper rotation.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));

// Pose standing at `eye` looking at `target`.
Pose LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));

// World -> OpenGL eye space (looking down -z); folds the z-forward world into GL's convention. The fold is a
// mirror, so triangles wound counter-clockwise around their outward normal in the world show clockwise on
// screen: the renderer treats clockwise as front-facing.
glm::mat4 ViewMatrix(const Pose& pose);
// Eye -> clip space (GL depth range -1..1) for `aspect` = width / height.
glm::mat4 ProjectionMatrix(const CameraLens& lens, float aspect);

// Horizontal field of view (degrees) that a vertical one gives at `aspect`, and back.
float HorizontalFieldOfView(float verticalDegrees, float aspect);
float VerticalFieldOfView(float horizontalDegrees, float aspect);

// Viewport coordinates of a world point: x 0..1 left to right, y 0..1 bottom to top, z = distance in
// front of the camera along its forward (negative behind it; x and y are then mirrored and meaningless).
glm::vec3 WorldToViewport(const Pose& pose, const CameraLens& lens, float aspect, glm::vec3 world);
// Screen coordinates in `screenSize` units with the origin top-left and y down (as input events use);
// z as for WorldToViewport, so UI anchoring can hide markers of points behind the camera.
glm::vec3 WorldToScreen(const Pose& pose, const CameraLens& lens, glm::vec2 screenSize, glm::vec3 world);
// The world ray under a viewport point (x, y in 0..1, y up): origin on the near plane, unit direction.
Ray ViewportToRay(const Pose& pose, const CameraLens& lens, float aspect, glm::vec2 viewport);
// The same for a screen point (origin top-left, y down) in `screenSize` units.
Ray ScreenToRay(const Pose& pose, const CameraLens& lens, glm::vec2 screenSize, glm::vec2 screen);

}  // namespace CameraMath
}  // namespace eng
