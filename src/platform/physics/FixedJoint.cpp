#include "platform/physics/FixedJoint.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    if (system_ != nullptr) system_->MarkChanged(scene_);
}

void FixedJoint::Break() {
    if (broken_) return;
    broken_ = true;
    if (system_ != nullptr) {
        // Split now, so velocities set right after the break go to the parts, not to the piece.
        system_->MarkChanged(scene_);
        system_->Prepare(scene_);
    }
    Destroy(this);
}

void FixedJoint::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void FixedJoint::OnDisable() {
    if (system_ != nullptr) system_->Unregister(*this);
}

void FixedJoint::DeclareFields(Fields<FixedJoint>& f) {
    f.Add("connectedBody", &FixedJoint::connectedBody_);
}

}  // namespace eng
