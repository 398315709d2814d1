#pragma once
// The game's questions to physics: rays, sphere sweeps and overlaps against the active scene, and
// per-pair collision ignoring. Layer masks come from eng::Layers::GetMask({"Default", ...}).

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Object.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Static physics queries and pair ignoring. Queries see the active scene's colliders as they stand
// (changes made since the last step included); with no physics running they find nothing.
class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // One query hit. Ref: reads as none once the collider is destroyed.
    struct RaycastHit {
        Ref<Collider> collider;
        glm::vec3 point{0.0f};   // world; for a sweep starting inside a collider, the origin
        glm::vec3 normal{0.0f};  // world, unit, facing the query
        float distance = 0.0f;   // units along the direction (0 for a sweep starting inside)

        Rigidbody* rigidbody() const;    // the collider's body, null when static
        GameObject* gameObject() const;  // the collider's object
        Transform* transform() const;    // the collider's node
    };

    // The nearest collider along the ray on a layer in `layerMask`. A ray that starts inside a collider
    // does not hit that collider. Distances beyond 10000 units are cut to 10000.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers, bool includeTriggers = false);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance = Infinity,
                                              std::uint32_t layerMask = AllLayers,
                                              bool includeTriggers = false);
    // Every collider a sphere of `radius` touches moving along the ray: the ones it starts in first
    // (distance 0), then the rest nearest first.
    static std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                 float maxDistance = Infinity,
                                                 std::uint32_t layerMask = AllLayers,
                                                 bool includeTriggers = false);
    // The first hit of SphereCastAll that the sphere does not start inside.
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::uint32_t layerMask = AllLayers,
                           bool includeTriggers = false);
    // Every collider touching the sphere, each once, in a fixed order.
    static std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius,
                                                std::uint32_t layerMask = AllLayers,
                                                bool includeTriggers = false);

    // While ignored, the two never touch nor report each other (triggers included), and a character
    // controller's moves pass through the other. Switch back with ignore = false. The setting lasts
    // until either collider is destroyed (disabling keeps it). Colliders of one body are ignored as a
    // whole: ignoring any collider of body A against B ignores all of A against B.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // Gravity of every physics world, units/s^2, default (0, -9.81, 0).
    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);
};

}  // namespace eng
