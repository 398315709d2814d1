#pragma once
// Entrance of the weapon offer: the central picture grows from nothing, the take button appears a moment
// later and the refusal a moment after that, all on real time, since the game is paused behind the offer.

#include "core/AnimationCurveAsset.h"
#include "platform/async/Co.h"
#include "platform/ui/UIRect.h"
#include "popups/PopupAnimation.h"

namespace brawl {

// The offer's timings.
struct RocketScreenSettings {
    float RocketScaleTime = 0.3f;          // seconds, default 0.3
    eng::AnimationCurve RocketScaleCurve;  // default linear
    float ButtonAppearTime = 0.5f;         // seconds of real time, default 0.5
    float NoThanksAppearTime = 1.0f;       // seconds of real time, default 1

    static void DeclareFields(eng::Fields<RocketScreenSettings>& f) {
        f.Add("RocketScaleTime", &RocketScreenSettings::RocketScaleTime)
            .Min(0.0)
            .Add("RocketScaleCurve", &RocketScreenSettings::RocketScaleCurve)
            .Add("ButtonAppearTime", &RocketScreenSettings::ButtonAppearTime)
            .Min(0.0)
            .Add("NoThanksAppearTime", &RocketScreenSettings::NoThanksAppearTime)
            .Min(0.0);
    }
};

// The weapon offer's entrance (see the top of this file).
class RocketScreenAnimation : public PopupAnimation {
public:
    RocketScreenSettings settings;
    eng::Ref<eng::GameObject> button;    // the take button
    eng::Ref<eng::GameObject> noThanks;  // the refusal; may be none
    eng::Ref<eng::UIRect> rocket;        // the central picture

    void PlayAnimation(bool reverse = false) override;

    static void DeclareFields(eng::Fields<RocketScreenAnimation>& f) {
        DeclareAnimationFields(f);
        f.Add("settings", &RocketScreenAnimation::settings)
            .Add("button", &RocketScreenAnimation::button)
            .Add("noThanks", &RocketScreenAnimation::noThanks)
            .Add("rocket", &RocketScreenAnimation::rocket);
    }

private:
    static eng::Co ShowAfter(eng::Ref<eng::GameObject> item, float seconds, int showing,
                             eng::Ref<RocketScreenAnimation> self);

    int showing_ = 0;  // each entrance; a late reveal of an earlier one is dropped
};

}  // namespace brawl
