#pragma once
// Entrance of the reward item screen: the central picture grows from nothing and the button appears a
// moment later, both on real time so a paused game still sees them.

#include "core/AnimationCurveAsset.h"
#include "platform/async/Co.h"
#include "platform/ui/UIRect.h"
#include "popups/PopupAnimation.h"

namespace brawl {

// The reward item screen's entrance.
class RewardItemScreenAnimation : public PopupAnimation {
public:
    struct RewardItemScreenSettings {
        float RocketScaleTime = 0.3f;          // seconds, default 0.3
        eng::AnimationCurve RocketScaleCurve;  // default linear
        float ButtonAppearTime = 0.5f;         // seconds of real time, default 0.5
        static void DeclareFields(eng::Fields<RewardItemScreenSettings>& f) {
            f.Add("RocketScaleTime", &RewardItemScreenSettings::RocketScaleTime)
                .Add("RocketScaleCurve", &RewardItemScreenSettings::RocketScaleCurve)
                .Add("ButtonAppearTime", &RewardItemScreenSettings::ButtonAppearTime);
        }
    };
    RewardItemScreenSettings settings;
    eng::Ref<eng::GameObject> button;  // may be none
    eng::Ref<eng::UIRect> rocket;      // the central picture

    void PlayAnimation(bool reverse = false) override;

    static void DeclareFields(eng::Fields<RewardItemScreenAnimation>& f) {
        DeclareAnimationFields(f);
        f.Add("settings", &RewardItemScreenAnimation::settings)
            .Add("button", &RewardItemScreenAnimation::button)
            .Add("rocket", &RewardItemScreenAnimation::rocket);
    }

private:
    eng::Co ShowButtonAfter(float seconds);
};

}  // namespace brawl
