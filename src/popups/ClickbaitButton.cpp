/*
 * Chains scale tweens into a pulse: each beat's completion starts the next with the idle curve,
 * until StopAnimation kills the tween and restores the size.
 */
#include "popups/ClickbaitButton.h"

#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIGraphic.h"

namespace brawl {

void ClickbaitButton::TakeTarget() {
    if (targetTaken_) return;
    targetTaken_ = true;
    const auto* button = GetComponent<eng::Button>();
    eng::UIGraphic* graphic = button != nullptr ? button->TargetGraphic() : nullptr;
    _target = eng::Ref<eng::Transform>(graphic != nullptr ? &graphic->transform() : &transform());
    _defaultScale = _target->LocalScale();
}

void ClickbaitButton::PlayAnimation(bool reverse) {
    TakeTarget();
    Beat(ShowCurve.asset.get(), true);
    AnimationObjectBase::PlayAnimation(reverse);
}

// The tween aims at twice the normal size, so a curve value of 0.1 draws the button at 1.1 times
// its size. A missing curve ends the chain.
void ClickbaitButton::Beat(const AnimationCurveAsset* curve, bool thenIdle) {
    if (!_target || curve == nullptr) return;
    tween.Complete();
    _target->SetLocalScale(_defaultScale);
    eng::Ref<ClickbaitButton> self(this);
    // The curve is the pulse's shape: one that ends at 0 brings the button back to its size each beat.
    tween = eng::Tweens::Scale(*_target, _defaultScale * 2.0f, curve->Duration())
                .SetDelay(curve->Delay())
                .SetEase(curve->Curve())
                .SetUpdate(eng::Tween::UpdateType::Frame, true)
                .OnComplete([self, thenIdle] {
                    // The first beat leads into idling unconditionally; later ones go on only
                    // while this run is playing.
                    if (self && (thenIdle || self->IsPlaying()))
                        self->Beat(self->IdleCurve.asset.get(), false);
                });
}

void ClickbaitButton::StopAnimation() {
    tween.Kill();
    // Killing the tween leaves the scale wherever the beat had reached.
    if (_target) _target->SetLocalScale(_defaultScale);
    AnimationObjectBase::StopAnimation();
}

}  // namespace brawl
