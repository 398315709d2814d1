/*
 * Runs the marker's life as tweens: Play starts a growth with a fade beside it and an endless
 * spin, and Hide replaces the growth with a shrink that ends in the object's destruction.
 */
#include "weapons/AimAnimation.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/UITweens.h"

namespace brawl {

void AimAnimation::Play() {
    const AimAnimationSettings& s = AimAnimationSettings::Get();
    eng::Transform& node = transform();
    sequence.Kill();
    spin_.Kill();
    // The target is twice the scale the node has at this moment, so a marker scaled 0.5 grows to
    // 1.
    eng::Tween grow = eng::Tweens::Scale(node, node.LocalScale() * 2.0f, s.ScaleDuration);
    // An empty curve leaves the tween's own default ease.
    if (!s.ScaleCurve.Keys().empty()) grow.SetEase(s.ScaleCurve);
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    if (tweens == nullptr) return;
    sequence = tweens->Sequence(gameObject().Id()).Append(grow);
    if (eng::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        sequence.Join(eng::Tweens::Fade(*group, 1.0f, s.AppearTime).SetEase(eng::Tween::Ease::Linear));
    }
    if (s.RotationSpeed > 0.0f) {
        // Half a turn at a time, each one going on from where the last ended.
        spin_ = eng::Tweens::RotateLocalEuler(node, glm::vec3(0.0f, 0.0f, -180.0f), s.RotationSpeed)
                    .SetSpeedBased()
                    .SetRelative()
                    .SetEase(eng::Tween::Ease::Linear)
                    .SetLoops(-1, eng::Tween::LoopType::Incremental);
    }
}

void AimAnimation::Hide(float seconds) {
    // Growth and shrink both drive the scale, so the growth is stopped first; the spin goes on.
    sequence.Kill();
    eng::Ref<eng::GameObject> marker(&gameObject());
    eng::Tweens::Scale(transform(), glm::vec3(0.0f), seconds).OnComplete([marker] {
        if (marker) eng::Destroy(marker.Get());
    });
}

}  // namespace brawl
