/*
 * Plays the forward entrance as a delayed routine for the button and a scale tween for the rocket
 * beside the base class's animation, and calls EndAnimation from the tween's completion, or
 * directly when there is no rocket or the play is in reverse.
 */
#include "popups/RewardItemScreenAnimation.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void RewardItemScreenAnimation::PlayAnimation(bool reverse) {
    if (reverse) {
        PopupAnimation::PlayAnimation(true);
        EndAnimation();
        return;
    }
    if (button) {
        button->SetActive(false);
        StartRoutine(ShowButtonAfter(settings.ButtonAppearTime));
    }
    if (rocket) {
        rocket->transform().SetLocalScale(glm::vec3(0.0f));
        eng::Ref<RewardItemScreenAnimation> self(this);
        eng::Tween grow = eng::Tweens::Scale(rocket->transform(), 1.0f, settings.RocketScaleTime)
                              .SetUpdate(eng::Tween::UpdateType::Frame, true)
                              .OnComplete([self] {
                                  if (self) self->EndAnimation();
                              });
        if (!settings.RocketScaleCurve.Keys().empty()) grow.SetEase(settings.RocketScaleCurve);
        // With no running tween the picture would stay at the zero scale set above, so it jumps to
        // full size.
        if (!grow.IsActive()) rocket->transform().SetLocalScale(glm::vec3(1.0f));
    }
    PopupAnimation::PlayAnimation(false);
    if (!rocket) EndAnimation();
}

eng::Co RewardItemScreenAnimation::ShowButtonAfter(float seconds) {
    co_await eng::Wait::UnscaledSeconds(seconds);
    if (button) button->SetActive(true);
}

}  // namespace brawl
