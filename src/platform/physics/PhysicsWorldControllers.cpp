// Character controllers: capsules moved by sweeps (CharacterMotor), not by the solver.
#include <string>

#include "platform/base/Log.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

// Keeps each controller as a slot with a bare collision object and no rigid body, so the solver
// never moves it. Calls that take an id look it up through CtrlSlot first and do nothing or return
// a neutral value when it finds no slot. SimpleMove turns gravity into a displacement and passes
// it to Move, which hands the sweep to a CharacterMotor. Code that sets ctrlPosition or the shape
// directly must call CharacterMotor::Place afterwards, and before the object goes into the world.
ControllerId PhysicsWorld::CreateController(const ControllerDesc& desc) {
    Impl& m = *impl_;
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::CreateController: layer " + std::to_string(desc.layer) +
                        " out of range");
        return {};
    }
    std::uint32_t index = m.AllocSlot(Slot::Kind::Controller);
    Slot& s = m.slots[index];
    s.ctrl = desc;
    s.ctrlObject = std::make_unique<btCollisionObject>();
    // Kinematic: bodies bounce off it as off something immovable, and it is moved only by our sweeps.
    s.ctrlObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet skips a pair when both objects are inactive, so the controller stays awake to be
    // tested against sleeping bodies.
    s.ctrlObject->forceActivationState(DISABLE_DEACTIVATION);
    s.ctrlObject->setUserIndex(static_cast<int>(index));
    s.ctrlObject->setUserIndex2(static_cast<int>(index));
    s.ctrlObject->setUserIndex3(0);
    CharacterMotor::BuildShape(s);
    s.ctrlPosition = desc.position;
    s.ctrlPositionAtStep = desc.position;
    CharacterMotor::Place(m, s);
    m.world->addCollisionObject(s.ctrlObject.get(), m.GroupOf(desc.layer), m.MaskOf(desc.layer));
    return ControllerId{index, s.generation};
}

void PhysicsWorld::DestroyController(ControllerId id) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s) return;
    // A disabled controller is already out of the world and has no broadphase handle.
    if (s->ctrlObject->getBroadphaseHandle()) m.world->removeCollisionObject(s->ctrlObject.get());
    // Must precede FreeSlot: pending events are matched by the slot's current generation.
    m.ForgetContacts(id.index);
    // Ignored pairs hold bare slot numbers, so one left behind would apply to the slot's next
    // user.
    std::erase_if(m.ignored, [&](const auto& k) { return k.first == id.index || k.second == id.index; });
    m.FreeSlot(id.index);
}

bool PhysicsWorld::IsValid(ControllerId id) const {
    return impl_->CtrlSlot(id) != nullptr;
}

PhysicsWorld::CollisionFlags PhysicsWorld::Move(ControllerId id, glm::vec3 displacement) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s || !s->enabled) return CollisionFlags::None;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        Debug::LogError("PhysicsWorld::Move: displacement is not finite, ignored");
        return CollisionFlags::None;
    }
    CharacterMotor motor(*impl_, id.index);
    return motor.Move(displacement);
}

// Only x and z of velocity are used; the vertical part comes from fallSpeed, kept between calls.
// With gravity -10 and dt 0.1, two airborne calls from rest move by -0.1 and then -0.2. The
// negated test on dt also rejects NaN.
PhysicsWorld::CollisionFlags PhysicsWorld::SimpleMove(ControllerId id, glm::vec3 velocity, float dt) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s || !s->enabled || !(dt > 0.0f)) return CollisionFlags::None;
    // Gravity is still added after this reset, so a grounded controller is pressed down by one
    // step's worth and meets the ground again.
    if (s->grounded) s->fallSpeed = 0.0f;
    s->fallSpeed += impl_->settings.gravity.y * dt;
    CollisionFlags flags = Move(id, glm::vec3(velocity.x * dt, s->fallSpeed * dt, velocity.z * dt));
    // A hit above cancels only upward speed, so brushing a ceiling does not interrupt a fall.
    if (HasFlag(flags, CollisionFlags::Below) ||
        (HasFlag(flags, CollisionFlags::Above) && s->fallSpeed > 0.0f))
        s->fallSpeed = 0.0f;
    return flags;
}

bool PhysicsWorld::IsGrounded(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s && s->grounded;
}

PhysicsWorld::CollisionFlags PhysicsWorld::LastCollisionFlags(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->lastFlags : CollisionFlags::None;
}

glm::vec3 PhysicsWorld::GetPosition(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->ctrlPosition : glm::vec3(0.0f);
}

void PhysicsWorld::Teleport(ControllerId id, glm::vec3 position) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s) return;
    s->ctrlPosition = position;
    s->ctrlPositionAtStep = position;
    s->grounded = false;
    s->fallSpeed = 0.0f;
    // Old touches would be replayed at the former place; pairs in the world's touching list stay,
    // so the next scan can report their exits.
    s->touches.clear();
    CharacterMotor::Place(*impl_, *s);
}

void PhysicsWorld::SetEnabled(ControllerId id, bool enabled) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (!enabled) {
        m.world->removeCollisionObject(s->ctrlObject.get());
        // Drops the pairs and their pending events, so disabling yields no exit events.
        m.ForgetContacts(id.index);
        s->touches.clear();
        s->grounded = false;
    } else {
        CharacterMotor::Place(m, *s);
        m.world->addCollisionObject(s->ctrlObject.get(), m.GroupOf(s->ctrl.layer), m.MaskOf(s->ctrl.layer));
    }
}

bool PhysicsWorld::IsEnabled(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s && s->enabled;
}

ControllerDesc PhysicsWorld::GetSettings(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    if (!s) return {};
    ControllerDesc d = s->ctrl;
    // ctrl.position is not updated by moves, so the live position replaces it.
    d.position = s->ctrlPosition;
    return d;
}

void PhysicsWorld::SetSettings(ControllerId id, const ControllerDesc& desc) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s) return;
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::SetSettings: layer " + std::to_string(desc.layer) + " out of range");
        return;
    }
    // Bullet stores group and mask when an object is added, so a new layer needs removal and
    // re-adding. A disabled controller stays out.
    bool inWorld = s->ctrlObject->getBroadphaseHandle() != nullptr;
    if (inWorld) m.world->removeCollisionObject(s->ctrlObject.get());
    glm::vec3 position = s->ctrlPosition;
    s->ctrl = desc;
    s->ctrl.position = position;  // moving is Teleport's job
    CharacterMotor::BuildShape(*s);
    CharacterMotor::Place(m, *s);
    if (inWorld)
        m.world->addCollisionObject(s->ctrlObject.get(), m.GroupOf(s->ctrl.layer), m.MaskOf(s->ctrl.layer));
}

std::uint64_t PhysicsWorld::GetUserData(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->ctrl.userData : 0;
}

}  // namespace eng
