/*
 * Turns one Shake call into a camera shake built from the designer's settings. It uses the
 * CameraShake component where the node has one and a rotation tween otherwise, then starts a timed
 * routine of the same length.
 */
#include "camera/CameraController.h"

#include "camera/CameraSettings.h"
#include "platform/async/Wait.h"
#include "platform/camera/CameraShake.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

namespace {

eng::Co WaitAfterShake(int milliseconds) {
    co_await eng::Wait::Milliseconds(milliseconds, true);
}

}  // namespace

void CameraController::Shake() {
    const CameraSettings& s = CameraSettings::Get();
    eng::Transform* parent = transform().Parent();
    // A camera without a parent is shaken itself.
    eng::Transform& node = parent != nullptr ? *parent : transform();
    // The brain lays a CameraShake on top of its view; without one the node itself turns.
    if (auto* shake = node.gameObject().GetComponent<eng::CameraShake>()) {
        // The setting counts impulses over the whole shake, while this call takes a rate: 10 in
        // 0.3 s becomes 33 per second. A zero duration gives 0 instead of dividing by it.
        const int perSecond =
            s.ShakeDuration > 0.0f ? static_cast<int>(std::lround(s.ShakeVibrato / s.ShakeDuration)) : 0;
        shake->Shake(s.ShakeDuration, s.ShakeStrength, perSecond, 90.0f, true, true);
    } else {
        eng::Tweens::ShakeRotation(node, s.ShakeDuration, glm::vec3(s.ShakeStrength), s.ShakeVibrato, 90.0f,
                                   true)
            .SetUpdate(eng::Tween::UpdateType::Frame, true);
    }
    StartRoutine(WaitAfterShake(static_cast<int>(std::lround(s.ShakeDuration * 1000.0f))));
}

}  // namespace brawl
