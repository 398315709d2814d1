/*
 * Grows the picture and reveals each button after its own real-time delay. Each entrance takes a
 * new number from showing_, and a reverse takes one too, so a reveal still waiting from before
 * finds its number out of date and does nothing.
 */
#include "popups/RocketScreenAnimation.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace brawl {

void RocketScreenAnimation::PlayAnimation(bool reverse) {
    if (reverse) {
        ++showing_;
        PopupAnimation::PlayAnimation(true);
        EndAnimation();
        return;
    }
    const int showing = ++showing_;
    eng::Ref<RocketScreenAnimation> self(this);
    for (auto [item, seconds] :
         {std::pair{button, settings.ButtonAppearTime}, std::pair{noThanks, settings.NoThanksAppearTime}}) {
        if (!item) continue;
        item->SetActive(false);
        StartRoutine(ShowAfter(item, seconds, showing, self));
    }
    if (rocket) GrowInThenEnd(rocket->transform(), settings.RocketScaleTime, settings.RocketScaleCurve);
    PopupAnimation::PlayAnimation(false);
    if (!rocket) EndAnimation();
}

eng::Co RocketScreenAnimation::ShowAfter(eng::Ref<eng::GameObject> item, float seconds, int showing,
                                         eng::Ref<RocketScreenAnimation> self) {
    co_await eng::Wait::UnscaledSeconds(seconds);
    // An entrance numbered 1 that is reversed leaves showing_ at 2, so its waiting reveals fail
    // this test.
    if (self && self->showing_ == showing && item) item->SetActive(true);
}

}  // namespace brawl
