#pragma once
// Tweens of scene nodes: position, rotation and scale, world or local, and paths through waypoints.
// Each tween is owned by the node's object (it ends silently when the object is destroyed) and carries
// the node's id as its target key, so KillTweensOf(node) stops everything running on it.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/Tween.h"

namespace eng {

class Transform;

namespace Tweens {

Tween Move(Transform& node, glm::vec3 target, float duration);
Tween MoveLocal(Transform& node, glm::vec3 target, float duration);
// Shortest way to the rotation.
Tween Rotate(Transform& node, glm::quat target, float duration);
Tween RotateLocal(Transform& node, glm::quat target, float duration);
// Through Euler angles: goes the long way round when asked (e.g. 0 -> 720 spins twice).
Tween RotateEuler(Transform& node, glm::vec3 targetDegrees, float duration);
Tween RotateLocalEuler(Transform& node, glm::vec3 targetDegrees, float duration);
Tween Scale(Transform& node, glm::vec3 target, float duration);
Tween Scale(Transform& node, float target, float duration);
// Linear path through world waypoints (from where the node is when the tween starts).
Tween Path(Transform& node, std::vector<glm::vec3> waypoints, float duration);
Tween ShakeRotation(Transform& node, float duration, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
// Any value owned by a node (material colour, a field): getter and setter bound to the node's lifetime.
template <class T>
Tween Value(Transform& node, std::function<T()> getter, std::function<void(const T&)> setter, T target,
            float duration);

// Stops every tween whose target key is this node; with complete they first jump to their end.
int KillTweensOf(const Transform& node, bool complete = false);
// Every running tween of the run (scene changes do this).
void KillAll(bool complete = false);

}  // namespace Tweens
}  // namespace eng
