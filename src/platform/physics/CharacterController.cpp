/*
 * Keeps a scene node and a capsule controller inside a PhysicsWorld in step with each other. A
 * move first carries any outside change of the node into the world, lets the world do the sliding,
 * then writes the result back to the node and derives the velocity from the distance covered.
 * Setters store the raw value and push a complete new description, which Describe scales and
 * clamps.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace eng {
namespace {

// Converts by bit value, so both enums must use the same bits: 5 from the world reads as Sides and
// Below here.
CharacterController::CollisionFlags FromWorld(PhysicsWorld::CollisionFlags flags) {
    return static_cast<CharacterController::CollisionFlags>(static_cast<std::uint8_t>(flags));
}

}  // namespace

ControllerDesc CharacterController::Describe() const {
    const glm::vec3 scale = glm::abs(transform().LossyScale());
    ControllerDesc d;
    d.position = transform().Position();
    d.center = center_ * scale;
    // The capsule stays round, so the larger horizontal scale wins: radius 0.5 under scale (2, 1,
    // 3) becomes 1.5.
    d.radius = std::abs(radius_) * std::max(scale.x, scale.z);
    d.height = std::abs(height_) * scale.y;
    d.stepOffset = std::max(stepOffset_, 0.0f);
    d.slopeLimit = std::clamp(slopeLimit_, 0.0f, 90.0f);
    d.skinWidth = std::max(skinWidth_, 0.0001f);
    d.layer = std::clamp(gameObject().Layer(), 0, 31);
    d.userData = Id();
    return d;
}

PhysicsWorld* CharacterController::Ready() {
    if (system_ == nullptr) return nullptr;
    PhysicsWorld* world = system_->Prepare(scene_);
    return world != nullptr && controller_ ? world : nullptr;
}

void CharacterController::SettingsChanged() {
    PhysicsWorld* world = PhysicsSystem::WorldOf(scene_);
    // Before the controller exists the new value is only stored, and a later Describe picks it up.
    if (world != nullptr && controller_) world->SetSettings(controller_, Describe());
}

CharacterController::CollisionFlags CharacterController::Move(glm::vec3 displacement) {
    PhysicsWorld* world = Ready();
    if (world == nullptr) return CollisionFlags::None;
    // Code that placed the node directly (a respawn, a cut-scene) is obeyed before moving on.
    const glm::vec3 node = transform().Position();
    if (node != nodePosition_) world->Teleport(controller_, node);
    // Read after the teleport, so that a respawn's jump does not count as velocity.
    const glm::vec3 before = world->GetPosition(controller_);
    lastFlags_ = FromWorld(world->Move(controller_, displacement));
    const glm::vec3 after = world->GetPosition(controller_);
    transform().SetPosition(after);
    // Read back instead of copying `after`: the comparison above is exact, and a rounding
    // difference in the transform would look like an outside move.
    nodePosition_ = transform().Position();
    const float dt = Time::DeltaTime();
    // Actual travel, not the request: asked for 0.1 but stopped after 0.04 in 0.02 s gives 2
    // units/s.
    velocity_ = dt > 0.0f ? (after - before) / dt : glm::vec3(0.0f);
    return lastFlags_;
}

bool CharacterController::SimpleMove(glm::vec3 speed) {
    PhysicsWorld* world = Ready();
    if (world == nullptr) return false;
    const glm::vec3 node = transform().Position();
    if (node != nodePosition_) world->Teleport(controller_, node);
    const glm::vec3 before = world->GetPosition(controller_);
    const float dt = Time::DeltaTime();
    lastFlags_ = FromWorld(world->SimpleMove(controller_, speed, dt));
    const glm::vec3 after = world->GetPosition(controller_);
    transform().SetPosition(after);
    nodePosition_ = transform().Position();
    velocity_ = dt > 0.0f ? (after - before) / dt : glm::vec3(0.0f);
    return world->IsGrounded(controller_);
}

bool CharacterController::IsGrounded() const {
    // Looks the world up without Prepare, so asking does not trigger that work; no world or
    // controller means not grounded.
    PhysicsWorld* world = PhysicsSystem::WorldOf(scene_);
    return world != nullptr && controller_ && world->IsGrounded(controller_);
}

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    SettingsChanged();
}
void CharacterController::SetHeight(float height) {
    height_ = height;
    SettingsChanged();
}
void CharacterController::SetCenter(glm::vec3 center) {
    center_ = center;
    SettingsChanged();
}
void CharacterController::SetSlopeLimit(float degrees) {
    slopeLimit_ = degrees;
    SettingsChanged();
}
void CharacterController::SetStepOffset(float stepOffset) {
    stepOffset_ = stepOffset;
    SettingsChanged();
}
void CharacterController::SetSkinWidth(float skinWidth) {
    skinWidth_ = skinWidth;
    SettingsChanged();
}

Collider::Bounds CharacterController::bounds() const {
    const ControllerDesc d = Describe();
    Bounds b;
    b.center = d.position + d.center;
    // A capsule is at least two radii tall: radius 0.5 with height 0.4 still gives a half height
    // of 0.5.
    b.extents = glm::vec3(d.radius, std::max(d.height, 2.0f * d.radius) * 0.5f, d.radius);
    return b;
}

void CharacterController::DeclareFields(Fields<CharacterController>& f) {
    // Values written through these member pointers bypass the setters and so SettingsChanged;
    // Describe still applies its limits when it next runs.
    f.Add("radius", &CharacterController::radius_)
        .Range(0, 1000)
        .Add("height", &CharacterController::height_)
        .Range(0, 1000)
        .Add("center", &CharacterController::center_)
        .Add("slopeLimit", &CharacterController::slopeLimit_)
        .Add("stepOffset", &CharacterController::stepOffset_)
        .Add("skinWidth", &CharacterController::skinWidth_);
}

}  // namespace eng
