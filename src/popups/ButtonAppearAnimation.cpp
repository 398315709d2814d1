/*
 * Grows a button from nothing to full size. PlayAnimation zeroes the scale and starts Appear,
 * which waits for the object to become active before tweening; hiding has no motion of its own and
 * ends at once.
 */
#include "popups/ButtonAppearAnimation.h"
#include "popups/PopupSettings.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void ButtonAppearAnimation::PlayAnimation(bool isHide) {
    if (isHide) {
        AnimationObjectBase::PlayAnimation(true);
        EndAnimation();
        return;
    }
    transform().SetLocalScale(glm::vec3(0.0f));
    StartRoutine(Appear());
    AnimationObjectBase::PlayAnimation(false);
}

eng::Co ButtonAppearAnimation::Appear() {
    auto inactive = [this] { return !gameObject().ActiveInHierarchy(); };
    co_await eng::Wait::While(inactive);
    const ButtonAppearSettings& s = ButtonAppearSettings::Get();
    eng::Ref<ButtonAppearAnimation> self(this);
    eng::Tween t =
        eng::Tweens::Scale(transform(), 1.0f, s.Time).SetUpdate(eng::Tween::UpdateType::Frame, true);
    if (!s.ScaleCurve.Keys().empty()) t.SetEase(s.ScaleCurve);
    t.OnComplete([self] {
        if (self) self->EndAnimation();
    });
    // With no tween running there may be no completion to wait for, so the final scale and the end
    // are set here; EndAnimation ignores a repeat.
    if (!t.IsActive()) {
        transform().SetLocalScale(glm::vec3(1.0f));
        EndAnimation();
    }
}

}  // namespace brawl
