/*
 * Drives one scale tween from the press notifier's two events: OnPress restarts it from zero and
 * its update callback pauses it at the hold point, then OnRelease lets it run on. Awake subscribes
 * and OnDestroy undoes that; without a notifier nothing is subscribed.
 */
#include "popups/ButtonAnimation.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UIGraphic.h"

#include "core/Sfx.h"
namespace brawl {

void ButtonAnimation::Awake() {
    auto* notifier = GetComponent<eng::PressNotifier>();
    if (notifier == nullptr) return;
    _button = eng::Ref<eng::PressNotifier>(notifier);
    eng::Ref<ButtonAnimation> self(this);
    downToken_ = notifier->onDown.AddListener([self] {
        if (self) self->OnPress();
    });
    upToken_ = notifier->onUp.AddListener([self] {
        if (self) self->OnRelease();
    });
}

void ButtonAnimation::OnDestroy() {
    if (_button) {
        _button->onDown.RemoveListener(downToken_);
        _button->onUp.RemoveListener(upToken_);
    }
    _tween.Kill();
}

void ButtonAnimation::OnPress() {
    Sfx::Play("button", 0.7f);
    for (const auto& c : competitors) {
        if (c) c->StopAnimation();
    }
    // Taken once, on the first press: a later press may land mid-growth, and the scale read then
    // would become the size the button grows to.
    if (!targetTaken_) {
        targetTaken_ = true;
        eng::UIGraphic* graphic = _button ? _button->TargetGraphic() : nullptr;
        _target = eng::Ref<eng::Transform>(graphic != nullptr ? &graphic->transform() : &transform());
        _defaultScale = _target->LocalScale();
    }
    if (!_target) return;
    _tween.Kill();
    _isRelease = false;
    _target->SetLocalScale(glm::vec3(0.0f));
    const float duration = PressCurve ? PressCurve.asset->Duration() : 0.3f;
    // Hold point: the time of the curve's second key, as a share of the curve's length.
    float holdAt = 1.0f;
    if (PressCurve && PressCurve.asset->Curve().Keys().size() > 1) {
        const auto& keys = PressCurve.asset->Curve().Keys();
        const float span = keys.back().time - keys.front().time;
        // Keys at 0, 0.1 and 0.4 s give 0.1 / 0.4 = 0.25; a zero span gives 1, the end of the
        // tween.
        holdAt = span > 0.0f ? (keys[1].time - keys.front().time) / span : 1.0f;
    }
    eng::Ref<ButtonAnimation> self(this);
    _tween =
        eng::Tweens::Scale(*_target, _defaultScale, duration).SetUpdate(eng::Tween::UpdateType::Frame, true);
    if (PressCurve) _tween.SetEase(PressCurve.asset->Curve());
    _tween.OnUpdate([self, holdAt] {
        if (!self || self->_isRelease) return;
        if (self->_tween.ElapsedPercentage() >= holdAt) self->_tween.Pause();
    });
}

void ButtonAnimation::OnRelease() {
    // Set before Play(), or the update callback would pause the tween again. A release before the
    // hold point lets the growth pass it without stopping.
    _isRelease = true;
    _tween.Play();
}

}  // namespace brawl
