#pragma once
// How far a camera must stand back from its aim point so that a set of spheres stays in view with a margin.
// Shared by the virtual cameras' group framing and by anything that wants to check a framing by hand.
//
// The maths. The camera keeps its orientation (forward F, right R, up U) and slides along the line
// p(s) = aim - F * s, so pulling back never turns it. The view is shrunk by the margin: the half-angles are
// a = atan((1 - margin) * tan(hfov / 2)) and b = atan((1 - margin) * tan(vfov / 2)). Its four side planes
// pass through p with inward unit normals
//     n = +-cos(a) * R + sin(a) * F   (left and right)     n = +-cos(b) * U + sin(b) * F   (bottom and top)
// A sphere (c, r) is inside a plane when n . (c - p) >= r. With d = c - aim and n . F = sin(angle) > 0 that
// is
//     n . d + s * sin(angle) >= r   <=>   s >= (r - n . d) / sin(angle)
// and in front of the near plane when F . d + s >= r + near. The answer is the largest of these bounds over
// every sphere and plane: the nearest distance at which nothing is cut, so a point on a sphere projects at
// most (1 - margin) of the half-screen from the centre (viewport margin / 2 .. 1 - margin / 2).

#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/CameraMath.h"

namespace eng {

// A ball in the world: a framed node and the room it needs.
struct BoundingSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;  // world units
};

namespace GroupFraming {

// Smallest s >= 0 such that a camera at aim - forward * s, turned `rotation`, sees every sphere inside the
// central (1 - margin) of its view at `lens` and `aspect` (width / height). margin is clamped to 0..0.9.
float FitDistance(const glm::quat& rotation, glm::vec3 aim, std::span<const BoundingSphere> spheres,
                  const CameraLens& lens, float aspect, float margin);

}  // namespace GroupFraming
}  // namespace eng
