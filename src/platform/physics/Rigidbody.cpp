/*
 * Keeps a body's settings in the component and passes them on to the physics world while a body
 * exists there. Setters store the value first and then update the live body, so a body built later
 * gets the same settings through Describe. Velocities differ: they go either to the body or to the
 * fields. Settings and most reads use Live, which leaves pending changes alone, while forces,
 * moves and sleep control use Ready, which has them applied first.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace {

// Translates between two separate enums by name, so neither depends on the other's numeric order.
// A value outside the enum falls through to Force.
PhysicsWorld::ForceMode ToWorld(Rigidbody::ForceMode mode) {
    switch (mode) {
        case Rigidbody::ForceMode::Force:
            return PhysicsWorld::ForceMode::Force;
        case Rigidbody::ForceMode::Acceleration:
            return PhysicsWorld::ForceMode::Acceleration;
        case Rigidbody::ForceMode::Impulse:
            return PhysicsWorld::ForceMode::Impulse;
        case Rigidbody::ForceMode::VelocityChange:
            return PhysicsWorld::ForceMode::VelocityChange;
    }
    return PhysicsWorld::ForceMode::Force;
}

}  // namespace

// The body is checked only after Prepare has run, because applying pending changes can create or
// replace it. A null result tells the caller that there is nothing to simulate.
PhysicsWorld* Rigidbody::Ready() const {
    if (system_ == nullptr) return nullptr;
    PhysicsWorld* world = system_->Prepare(scene_);
    return world != nullptr && world->IsValid(body_) ? world : nullptr;
}

PhysicsWorld* Rigidbody::Live() const {
    PhysicsWorld* world = PhysicsSystem::WorldOf(scene_);
    return world != nullptr && world->IsValid(body_) ? world : nullptr;
}

void Rigidbody::OnEnable() {
    // Without a current physics system the component stays unregistered, and its methods work from
    // the stored fields and the node.
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Rigidbody::OnDisable() {
    if (system_ != nullptr) system_->Unregister(*this);
}

BodyDesc Rigidbody::Describe() const {
    BodyDesc d;
    d.type = isKinematic_ ? BodyDesc::Type::Kinematic : BodyDesc::Type::Dynamic;
    d.mass = mass_;
    d.useGravity = useGravity_;
    d.linearDamping = drag_;
    d.angularDamping = angularDrag_;
    d.continuous = continuous_;
    d.linearVelocity = velocity_;
    d.angularVelocity = angularVelocity_;
    return d;
}

void Rigidbody::SetMass(float mass) {
    // Written negated so that NaN is refused along with zero and negative values. Field and body
    // both keep the old mass.
    if (!(mass > 0.0f)) {
        Debug::LogError("Rigidbody on '" + gameObject().Name() + "': mass must be positive, kept " +
                        std::to_string(mass_));
        return;
    }
    mass_ = mass;
    PhysicsWorld* w = Live();
    if (w != nullptr) w->SetMass(body_, mass);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // The old state is needed because only the change from kinematic to dynamic clears the speed.
    // Calling this with false on a body that is already dynamic leaves it moving.
    const bool was = isKinematic_;
    isKinematic_ = kinematic;
    PhysicsWorld* w = Live();
    if (w == nullptr) return;
    w->SetKinematic(body_, kinematic);
    // Bullet keeps the speed a kinematic body was moved at; a released body starts at rest instead
    // (a held rock let go must drop, not fly off at the hand's speed).
    if (was && !kinematic) {
        w->SetLinearVelocity(body_, glm::vec3(0.0f));
        w->SetAngularVelocity(body_, glm::vec3(0.0f));
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    PhysicsWorld* w = Live();
    if (w != nullptr) w->SetUseGravity(body_, useGravity);
}

void Rigidbody::SetDrag(float drag) {
    // Out-of-range input is clamped without a message: 1.5 becomes 1 and -0.2 becomes 0.
    drag_ = std::clamp(drag, 0.0f, 1.0f);
    PhysicsWorld* w = Live();
    // The world takes both damping values in one call, so the unchanged one has to be passed
    // along.
    if (w != nullptr) w->SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::clamp(angularDrag, 0.0f, 1.0f);
    PhysicsWorld* w = Live();
    if (w != nullptr) w->SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetContinuous(bool continuous) {
    // Setting the same value again must not mark the scene as changed, since that would ask for
    // needless work.
    if (continuous_ == continuous) return;
    continuous_ = continuous;
    // There is no direct call to the body here; the scene is marked instead, and the new value
    // arrives through Describe.
    if (system_ != nullptr) system_->MarkChanged(scene_);
}

glm::vec3 Rigidbody::Velocity() const {
    PhysicsWorld* w = Live();
    return w != nullptr ? w->GetLinearVelocity(body_) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    PhysicsWorld* w = Live();
    // With a live body the stored field is not touched. Without one the value waits in the field,
    // and Velocity returns it until a body exists.
    if (w != nullptr)
        w->SetLinearVelocity(body_, velocity);
    else
        velocity_ = velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    PhysicsWorld* w = Live();
    return w != nullptr ? w->GetAngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    PhysicsWorld* w = Live();
    if (w != nullptr)
        w->SetAngularVelocity(body_, angularVelocity);
    else
        angularVelocity_ = angularVelocity;
}

glm::vec3 Rigidbody::Position() const {
    PhysicsWorld* w = Live();
    return w != nullptr ? w->GetPosition(body_) : transform().Position();
}

glm::quat Rigidbody::Rotation() const {
    PhysicsWorld* w = Live();
    return w != nullptr ? w->GetRotation(body_) : transform().Rotation();
}

void Rigidbody::SetPosition(glm::vec3 position) {
    PhysicsWorld* w = Live();
    if (w != nullptr) w->SetPosition(body_, position);
    // The node is moved as well, so code reading the transform right after this call sees the new
    // place without waiting for a step.
    transform().SetPosition(position);
}

void Rigidbody::SetRotation(glm::quat rotation) {
    PhysicsWorld* w = Live();
    if (w != nullptr) w->SetRotation(body_, rotation);
    transform().SetRotation(rotation);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    // Uses Ready rather than Live because the centre of mass depends on the colliders, whose
    // pending changes must be in the body first. The fallback is the node's position.
    PhysicsWorld* w = Ready();
    return w != nullptr ? w->GetCenterOfMass(body_) : transform().Position();
}

void Rigidbody::MovePosition(glm::vec3 position) {
    if (PhysicsWorld* w = Ready())
        w->MovePosition(body_, position);
    else
        transform().SetPosition(position);  // not simulated: the node is all there is to move
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    if (PhysicsWorld* w = Ready())
        w->MoveRotation(body_, rotation);
    else
        transform().SetRotation(rotation);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // A force on something that is not simulated is dropped. It is not stored for later, as a
    // velocity would be.
    if (PhysicsWorld* w = Ready()) w->AddForce(body_, force, ToWorld(mode));
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (PhysicsWorld* w = Ready())
        w->AddExplosionForce(body_, force, centre, radius, upwardsModifier, ToWorld(mode));
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = Ready()) w->Sleep(body_);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = Ready()) w->WakeUp(body_);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = Live();
    // A component without a body reports false, so false does not prove that something is moving.
    return w != nullptr && w->IsSleeping(body_);
}

// Binds the data names to the members directly, not to the setters. Describe hands over the same
// six values, which is how loaded settings end up in a body. Velocities are not among them.
void Rigidbody::DeclareFields(Fields<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass_)
        .Range(0, 100000)  // kilograms; beyond this the solver loses every contact
        .Add("drag", &Rigidbody::drag_)
        .Add("angularDrag", &Rigidbody::angularDrag_)
        .Add("useGravity", &Rigidbody::useGravity_)
        .Add("isKinematic", &Rigidbody::isKinematic_)
        .Add("continuous", &Rigidbody::continuous_);
}

}  // namespace eng
