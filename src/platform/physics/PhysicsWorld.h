#pragma once
// One scene's physics: rigid bodies, triggers, character controllers, rigid pieces, per-pair ignoring,
// queries and buffered contact notifications, on Bullet. It knows nothing of scene objects: the scene's
// body/collider/controller components keep ids, copy poses each step and receive the notifications.
//
// Build a fresh world per scene: two worlds built in the same order and stepped the same stay
// bit-identical, which is what makes a seeded run replay.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

// A scene's physics world. Not copyable; every id it hands out is valid only in this world.
class PhysicsWorld {
public:
    // How AddForce's vector is read, over one fixed step dt (the next Step's dt):
    //   Force          N, applied for the whole step: dv = F / m * dt
    //   Acceleration   units/s^2, mass ignored:       dv = a * dt
    //   Impulse        N*s, at once:                  dv = J / m
    //   VelocityChange units/s, at once, mass ignored: dv = v
    enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

    // What a controller's Move touched, as bits.
    enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    // How a world is built; fixed for its life.
    struct Settings {
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // units/s^2, default (0, -9.81, 0)
        // Contact points at most this far apart count as touching, units, default 0.005 (not 0:
        // resting contacts flicker around exactly 0).
        float touchDistance = 0.005f;
        int solverIterations = 10;  // solver passes per step, default 10 (Bullet's own)
    };

    // Touching pairs a world keeps room for up front; more are allocated as they come.
    static constexpr int kContactPoolSize = 256;

    explicit PhysicsWorld(PhysicsLayers layers);
    PhysicsWorld(PhysicsLayers layers, const Settings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsLayers& Layers() const;
    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;

    // One fixed step (no substeps), then the contact notifications of this step are buffered.
    // Nothing calls back during the step.
    void Step(float dt);
    // The notifications buffered since the last call, in a deterministic order: per step, sorted by
    // the pair of colliders. Dispatch them after the step; changing the world meanwhile is safe.
    std::vector<ContactEvent> TakeEvents();

    // ---- Bodies ----------------------------------------------------------------------------------
    BodyId CreateBody(const BodyDesc& desc);
    // Removes the body at once; its contacts end silently (no event will name it again).
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    int BodyCount() const;

    BodyDesc::Type GetType(BodyId id) const;
    // Dynamic <-> kinematic at run time (ignored for static bodies). Becoming dynamic starts at rest.
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    // A disabled body leaves the simulation and the queries (its contacts end silently) until enabled.
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;

    // The node pose (not the centre of mass). SetPose teleports, keeping velocities.
    glm::vec3 GetPosition(BodyId id) const;
    glm::quat GetRotation(BodyId id) const;
    void SetPose(BodyId id, glm::vec3 position, glm::quat rotation);
    void SetPosition(BodyId id, glm::vec3 position);
    void SetRotation(BodyId id, glm::quat rotation);
    // Kinematic bodies travel there during the next step, pushing dynamic bodies on the way; other
    // bodies are placed there at the start of the next step.
    void MovePosition(BodyId id, glm::vec3 position);
    void MoveRotation(BodyId id, glm::quat rotation);
    // World centre of mass (for a piece member: its own share's centre).
    glm::vec3 GetCenterOfMass(BodyId id) const;

    void SetMass(BodyId id, float mass);
    float GetMass(BodyId id) const;
    void SetUseGravity(BodyId id, bool useGravity);
    bool GetUseGravity(BodyId id) const;
    void SetDamping(BodyId id, float linear, float angular);
    void SetLayer(BodyId id, int layer);
    int GetLayer(BodyId id) const;

    glm::vec3 GetLinearVelocity(BodyId id) const;
    void SetLinearVelocity(BodyId id, glm::vec3 v);
    glm::vec3 GetAngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, glm::vec3 w);
    // Dynamic bodies only; wakes the body. On a piece member the force acts at the member's centre of
    // mass on the whole piece, as it would through rigid joints.
    void AddForce(BodyId id, glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`: direction from (centre - up * upwardsModifier) to the body's
    // centre of mass, magnitude force * (1 - d / radius) where d is the distance from `centre`
    // (full force at the centre, zero at and beyond the radius; radius <= 0 means no fall-off).
    // Applied at the centre of mass in `mode`, as AddForce.
    void AddExplosionForce(BodyId id, float force, glm::vec3 centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void Sleep(BodyId id);
    void WakeUp(BodyId id);
    bool IsSleeping(BodyId id) const;

    std::uint64_t GetUserData(BodyId id) const;
    void SetUserData(BodyId id, std::uint64_t userData);
    std::uint64_t GetShapeUserData(BodyId id, int shape) const;
    void SetShapeUserData(BodyId id, int shape, std::uint64_t userData);
    int ShapeCount(BodyId id) const;

    // ---- Per-pair ignoring -------------------------------------------------------------------------
    // While ignored, the two never touch (all their shapes, triggers included) and a controller's sweeps
    // pass through the body. Ignoring drops a resting contact at once; restoring lets them collide again.
    // Ignoring works per body, because a body's solid shapes are one Bullet object: give static
    // colliders that must be ignored one by one (an arena's floor and its walls) a body each. A piece
    // passes through only what all its members ignore.
    void IgnorePair(BodyId a, BodyId b, bool ignore = true);
    void IgnorePair(BodyId a, ControllerId b, bool ignore = true);
    bool IsPairIgnored(BodyId a, BodyId b) const;
    bool IsPairIgnored(BodyId a, ControllerId b) const;

    // ---- Rigid pieces (fixed joints) ----------------------------------------------------------------
    // Welds dynamic or kinematic bodies into one rigid body (a compound), so the group moves as one
    // piece with no joint sag. The members keep their ids: poses, velocities, forces, user data and
    // contacts still name each member and its own shapes. Layer, friction, damping and continuous
    // detection come from the first member; the piece is kinematic while any member is, and feels
    // gravity while any member does. Returns an empty id (and logs) when a member is missing, static,
    // already in a piece, or the list has fewer than two bodies.
    PieceId CreatePiece(std::span<const BodyId> members);
    // Splits the piece: every member becomes its own body again, with the velocity its part had
    // (linear velocity at its centre of mass and the piece's spin). Returns the members, ids unchanged.
    std::vector<BodyId> BreakPiece(PieceId id);
    bool IsValid(PieceId id) const;
    PieceId PieceOf(BodyId id) const;
    std::vector<BodyId> PieceMembers(PieceId id) const;

    // ---- Queries -------------------------------------------------------------------------------------
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Queries cannot run to infinity in Bullet: an infinite (or longer) distance is cut to this, units.
    static constexpr float kMaxQueryDistance = 10000.0f;

    // The first collider along the ray whose layer is in `mask`. A ray starting inside a collider does
    // not hit that collider.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      LayerMask mask, bool includeTriggers = false) const;
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                       LayerMask mask, bool includeTriggers = false) const;
    // Every collider a sphere touches moving along the ray, nearest first; colliders the sphere already
    // overlaps at the origin come first with distance 0 and the origin as point.
    std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                          float maxDistance, LayerMask mask,
                                          bool includeTriggers = false) const;
    // Every collider touching the sphere, in a deterministic order (by id, then shape).
    std::vector<ColliderRef> OverlapSphere(glm::vec3 centre, float radius, LayerMask mask,
                                           bool includeTriggers = false) const;

    // ---- Character controllers ----------------------------------------------------------------------
    // An upright capsule moved by sweeps: it slides along walls, stands on walkable ground, climbs
    // ledges up to its step offset, never tunnels however far it moves, pushes nothing and is not
    // pushed (to bodies it is a solid, unmoving capsule; only an overlap with something static or
    // kinematic, such as a teleport into a wall, is resolved by stepping out of it on the next move). It
    // reports trigger enter/exit and collision enter/exit with what its moves touch and what strikes it.
    ControllerId CreateController(const ControllerDesc& desc);
    void DestroyController(ControllerId id);
    bool IsValid(ControllerId id) const;

    // Moves by `displacement` (units), sweeping all the way; returns what was touched.
    CollisionFlags Move(ControllerId id, glm::vec3 displacement);
    // Moves at `velocity` (units/s; its y is ignored) for dt seconds, falling under the world's gravity
    // along Y while in the air (the fall speed builds up across calls and resets on landing).
    CollisionFlags SimpleMove(ControllerId id, glm::vec3 velocity, float dt);
    // Whether the last move ended on walkable ground.
    bool IsGrounded(ControllerId id) const;
    CollisionFlags LastCollisionFlags(ControllerId id) const;
    // The node position; Teleport places it there without sweeping (and forgets being grounded).
    glm::vec3 GetPosition(ControllerId id) const;
    void Teleport(ControllerId id, glm::vec3 position);
    // A disabled controller leaves the world (its contacts end silently); Move does nothing meanwhile.
    void SetEnabled(ControllerId id, bool enabled);
    bool IsEnabled(ControllerId id) const;
    // Radius, height, centre, step offset, slope limit, skin width and layer take effect at once.
    ControllerDesc GetSettings(ControllerId id) const;
    void SetSettings(ControllerId id, const ControllerDesc& desc);
    std::uint64_t GetUserData(ControllerId id) const;

    // ---- Debug draw ------------------------------------------------------------------------------------
    // Every enabled collider as a world-space wire shape.
    std::vector<DebugShape> DebugShapes() const;
    // Every body in the simulation as it stands (its node pose, shapes, settings and velocities), and
    // each controller as a kinematic capsule at its place, last: enough for a yardstick world
    // (BulletBaseline) to hold the same colliders. Pieces are described member by member.
    std::vector<BodyDesc> DescribeBodies() const;

    // The Bullet side; defined in the physics folder's internal header only.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

constexpr PhysicsWorld::CollisionFlags operator|(PhysicsWorld::CollisionFlags a,
                                                 PhysicsWorld::CollisionFlags b) {
    return static_cast<PhysicsWorld::CollisionFlags>(static_cast<std::uint8_t>(a) |
                                                     static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(PhysicsWorld::CollisionFlags flags, PhysicsWorld::CollisionFlags f) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(f)) != 0;
}

}  // namespace eng
