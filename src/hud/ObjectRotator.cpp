#include "hud/ObjectRotator.h"

#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace brawl {

void ObjectRotator::Start() {
    angles_ = transform().EulerAngles();
    written_ = transform().Rotation();
}

void ObjectRotator::Update() {
    // Someone else turned the node since the last frame: carry on from there.
    if (transform().Rotation() != written_) angles_ = transform().EulerAngles();
    const float dt = useUnscaled ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime();
    angles_ += Speed * dt;
    for (int axis = 0; axis < 3; ++axis) angles_[axis] = eng::Math::Repeat(angles_[axis], 360.0f);
    transform().SetEulerAngles(angles_);
    written_ = transform().Rotation();
}

}  // namespace brawl
