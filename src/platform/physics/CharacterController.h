#pragma once
// The hero's way of moving: an upright capsule that slides along walls, stands on walkable ground,
// climbs low ledges, pushes nothing and is not pushed. It is a Collider, so triggers and other colliders
// name it in their hooks, and IgnoreCollision takes it as one side.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

// The character controller component. The capsule sits at the node position + center (world axes,
// scaled by the node's lossy scale). Setting the node's position by code teleports it there.
class CharacterController final : public Collider {
public:
    // What a move touched, as bits.
    enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    // Moves by `displacement` (units) at once, sliding along what it meets; moves the node too.
    CollisionFlags Move(glm::vec3 displacement);
    // Moves at `speed` (units/s; y is ignored) for this update's delta time, falling under gravity
    // while in the air. Returns whether it ended on the ground.
    bool SimpleMove(glm::vec3 speed);
    // Whether the last move ended on walkable ground.
    bool IsGrounded() const;
    // Velocity of the last move (what it actually travelled / that update's delta time), units/s.
    glm::vec3 Velocity() const { return velocity_; }
    CollisionFlags LastCollisionFlags() const { return lastFlags_; }

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    float StepOffset() const { return stepOffset_; }
    void SetStepOffset(float stepOffset);
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float skinWidth);

    Bounds bounds() const override;
    bool BuildShape(ShapeDesc&, const Transform&) const override { return false; }

    static void DeclareFields(Fields<CharacterController>& f);

    // Engine use (PhysicsSystem).
    ControllerDesc Describe() const;

private:
    friend class PhysicsSystem;
    PhysicsWorld* Ready();
    void SettingsChanged();

    float radius_ = 0.5f;       // units, default 0.5
    float height_ = 2.0f;       // units including both caps, default 2
    glm::vec3 center_{0.0f};    // capsule centre from the node, units, default (0, 0, 0)
    float slopeLimit_ = 45.0f;  // steepest walkable ground, degrees, default 45
    float stepOffset_ = 0.3f;   // highest ledge climbed without a jump, units, default 0.3
    float skinWidth_ = 0.01f;   // gap kept to what it touches, units, default 0.01

    glm::vec3 velocity_{0.0f};
    CollisionFlags lastFlags_ = CollisionFlags::None;
    ControllerId controller_;
    glm::vec3 nodePosition_{0.0f};  // where the node was when the controller last placed it
};

constexpr CharacterController::CollisionFlags operator|(CharacterController::CollisionFlags a,
                                                        CharacterController::CollisionFlags b) {
    return static_cast<CharacterController::CollisionFlags>(static_cast<std::uint8_t>(a) |
                                                            static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(CharacterController::CollisionFlags flags, CharacterController::CollisionFlags f) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(f)) != 0;
}

}  // namespace eng
