/*
 * Each enabling drops the old tween and resets the rotation before starting a relative, linear,
 * endless one, so repeated toggling neither stacks tweens nor shifts the starting angle.
 */
#include "popups/RewardItemRotate.h"

#include "platform/base/MathUtil.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void RewardItemRotate::OnEnable() {
    tween.Kill();
    transform().SetRotation(eng::Math::EulerToQuat({0.0f, 110.0f, 0.0f}));
    tween = eng::Tweens::RotateEuler(transform(), glm::vec3(0.0f, 360.0f, 0.0f), 5.0f)
                .SetRelative()
                .SetEase(eng::Tween::Ease::Linear)
                .SetLoops(-1, eng::Tween::LoopType::Incremental);
}

}  // namespace brawl
