#pragma once
// The value types of the physics API: handles, shape and body descriptions, contacts, query hits and
// debug shapes. Nothing here knows Bullet; PhysicsWorld turns these into Bullet objects.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace eng {

// Generational handle of a body in one PhysicsWorld; a destroyed body's id never names another body,
// and every operation on a stale or empty id is a harmless no-op.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: empty id
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

// Generational handle of a character controller in one PhysicsWorld (same rules as BodyId).
struct ControllerId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ControllerId&) const = default;
};

// Generational handle of a rigid piece: several bodies welded into one until it is broken.
struct PieceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PieceId&) const = default;
};

// One collider of a body: a primitive at a pose relative to the body's own frame (its scene node).
struct ShapeDesc {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};  // Box: half the size along each local axis, units, default 0.5
    float radius = 0.5f;          // Sphere and Capsule: units, default 0.5
    // Capsule: total height along local Y INCLUDING both caps (as a designer measures it), units, default 2.
    // Heights below 2 * radius are raised to 2 * radius (a sphere).
    float height = 2.0f;
    glm::vec3 localPosition{0.0f};                    // in the body's frame, units, default 0
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};  // in the body's frame, default identity
    bool isTrigger = false;                           // reports trigger enter/exit, never pushes or is pushed
    std::uint64_t userData = 0;  // the wrapper's collider identity; handed back in contacts and hits
};

// Everything a body is made with. Poses are those of the body's node (not of its centre of mass).
struct BodyDesc {
    enum class Type : std::uint8_t { Static, Dynamic, Kinematic };

    Type type = Type::Dynamic;
    glm::vec3 position{0.0f};                    // world, units, default 0
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world, default identity
    std::vector<ShapeDesc> shapes;               // at least one
    float mass = 1.0f;  // kg, default 1; Dynamic only (kept for a later kinematic -> dynamic switch)
    int layer = 0;      // index in the world's PhysicsLayers, default 0
    bool useGravity = true;
    float linearDamping = 0.0f;       // fraction of linear velocity lost per second, 0..1, default 0
    float angularDamping = 0.05f;     // fraction of angular velocity lost per second, 0..1, default 0.05
    float friction = 0.6f;            // Coulomb coefficient, default 0.6
    float restitution = 0.0f;         // bounciness 0..1, default 0
    bool continuous = false;          // swept collision for fast thin things (thrown objects, rockets)
    glm::vec3 linearVelocity{0.0f};   // units/s, Dynamic only
    glm::vec3 angularVelocity{0.0f};  // radians/s, Dynamic only
    std::uint64_t userData = 0;       // the wrapper's owner identity
};

// Everything a character controller is made with: an upright capsule moved only by Move/SimpleMove.
struct ControllerDesc {
    glm::vec3 position{0.0f};            // the controller's node position
    glm::vec3 center{0.0f, 1.0f, 0.0f};  // capsule centre relative to the node, units, default (0,1,0)
    float radius = 0.5f;                 // units, default 0.5
    float height = 2.0f;                 // units, including both caps, default 2
    float stepOffset = 0.3f;             // highest ledge climbed without a jump, units, default 0.3
    float slopeLimit = 45.0f;            // steepest walkable ground, degrees, default 45
    float skinWidth = 0.01f;             // gap kept to what it touches, units, default 0.01
    int layer = 0;                       // index in the world's PhysicsLayers, default 0
    std::uint64_t userData = 0;          // the wrapper's owner identity
};

// Which collider took part in a contact or a query hit. Exactly one of body/controller is set.
struct ColliderRef {
    BodyId body;
    ControllerId controller;
    int shape = 0;                    // index into the body's BodyDesc::shapes (0 for a controller)
    std::uint64_t bodyUserData = 0;   // BodyDesc::userData or ControllerDesc::userData
    std::uint64_t shapeUserData = 0;  // ShapeDesc::userData (0 for a controller)
    bool isTrigger = false;
};

// One touching point of a collision between the event's colliders a and b.
struct ContactPoint {
    glm::vec3 point{0.0f};    // world, on b's surface
    glm::vec3 normal{0.0f};   // world, unit, on b pointing towards a
    float separation = 0.0f;  // units, negative when penetrating
    int shapeA = 0;           // which shape of a (index into its BodyDesc::shapes)
    int shapeB = 0;
};

// A notification buffered by PhysicsWorld::Step, handed out by TakeEvents.
struct ContactEvent {
    enum class Type : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

    Type type = Type::CollisionEnter;
    ColliderRef a;  // for trigger events, the trigger (a is the trigger whenever either is)
    ColliderRef b;
    std::vector<ContactPoint> contacts;  // CollisionEnter only; points of all shapes of the pair
    // CollisionEnter: velocity of a minus velocity of b at the first point, before the step, units/s.
    glm::vec3 relativeVelocity{0.0f};

    // The same event seen from b: sides swapped, normals and relative velocity turned round, points
    // moved onto the surface of the new b (the old a). The wrapper hands this one to b's components.
    ContactEvent Flipped() const {
        ContactEvent f;
        f.type = type;
        f.a = b;
        f.b = a;
        f.relativeVelocity = -relativeVelocity;
        f.contacts.reserve(contacts.size());
        for (const ContactPoint& c : contacts) {
            ContactPoint g;
            g.point = c.point + c.normal * c.separation;
            g.normal = -c.normal;
            g.separation = c.separation;
            g.shapeA = c.shapeB;
            g.shapeB = c.shapeA;
            f.contacts.push_back(g);
        }
        return f;
    }
};

// A query result.
struct RaycastHit {
    ColliderRef collider;
    glm::vec3 point{0.0f};   // world
    glm::vec3 normal{0.0f};  // world, facing the query
    float distance = 0.0f;   // units from the origin along the direction
};

// A world-space wire shape for the debug renderer.
struct DebugShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{0.0f};    // Box: half extents; Sphere: x = radius; Capsule: x = radius, y = total height
    glm::vec4 colour{1.0f};  // trigger green, static grey, kinematic blue, dynamic orange (sleeping dimmed),
                             // controller cyan
};

}  // namespace eng
