/*
 * Brings in a reward screen by growing the rocket and revealing the button after a delay; hiding
 * uses the base animation alone.
 */
#include "popups/RewardItemScreenAnimation.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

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
    if (rocket) GrowInThenEnd(rocket->transform(), settings.RocketScaleTime, settings.RocketScaleCurve);
    PopupAnimation::PlayAnimation(false);
    // With a rocket, GrowInThenEnd takes care of the end.
    if (!rocket) EndAnimation();
}

eng::Co RewardItemScreenAnimation::ShowButtonAfter(float seconds) {
    co_await eng::Wait::UnscaledSeconds(seconds);
    // Checked again because the button may have gone during the wait.
    if (button) button->SetActive(true);
}

}  // namespace brawl
