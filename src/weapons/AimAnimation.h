#pragma once
// The aim marker the heavy weapons put over the boss: it fades in while it grows to twice its size and
// keeps spinning about the screen's depth axis until it is taken away.

#include "core/AnimationCurveAsset.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace brawl {

// UISettings.AimAnimationSettings.
struct AimAnimationSettings {
    static const AimAnimationSettings& Get();  // defined in settings/SettingsAccess.cpp
    float RotationSpeed = 180.0f;              // degrees per second, default 180
    float ScaleDuration = 0.4f;                // seconds, default 0.4
    eng::AnimationCurve ScaleCurve;            // default linear
    float AppearTime = 0.2f;                   // seconds, default 0.2

    static void DeclareFields(eng::Fields<AimAnimationSettings>& f) {
        f.Add("RotationSpeed", &AimAnimationSettings::RotationSpeed)
            .Add("ScaleDuration", &AimAnimationSettings::ScaleDuration)
            .Min(0.0)
            .Add("ScaleCurve", &AimAnimationSettings::ScaleCurve)
            .Add("AppearTime", &AimAnimationSettings::AppearTime)
            .Min(0.0);
    }
};

// The marker's animation (see the top of this file).
class AimAnimation : public eng::Component {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;  // faded in; default none

    // Appear, grow and spin.
    void Play();
    // Shrinks the marker to nothing over `seconds` and then destroys it.
    void Hide(float seconds);

    static void DeclareFields(eng::Fields<AimAnimation>& f) {
        f.Add("canvasGroup", &AimAnimation::canvasGroup);
    }

private:
    eng::Tween sequence;
    eng::Tween spin_;
};

}  // namespace brawl
