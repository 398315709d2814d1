#pragma once
// An endless attention pulse on a reward button: a first beat along the show curve, then idle beats
// forever, while the button is enabled. A press stops it (the button's press feedback lists it as a
// competitor).

#include <memory>

#include <glm/glm.hpp>

#include "core/AnimationCurveAsset.h"
#include "platform/tween/Tween.h"
#include "popups/AnimationObjectBase.h"

namespace brawl {

// The pulse of a reward button (see the top of this file).
class ClickbaitButton : public AnimationObjectBase {
public:
    CurveAssetRef ShowCurve;
    CurveAssetRef IdleCurve;

    void OnEnable() override { PlayAnimation(false); }
    void OnDisable() override { StopAnimation(); }
    void PlayAnimation(bool reverse = false) override;
    void StopAnimation() override;

    static void DeclareFields(eng::Fields<ClickbaitButton>& f) {
        DeclareAnimationFields(f);
        f.Add("ShowCurve", &ClickbaitButton::ShowCurve).Add("IdleCurve", &ClickbaitButton::IdleCurve);
    }

private:
    void TakeTarget();
    void Beat(const AnimationCurveAsset* curve, bool thenIdle);

    eng::Ref<eng::Transform> _target;
    glm::vec3 _defaultScale{1.0f};
    bool targetTaken_ = false;
    eng::Tween tween;
};

}  // namespace brawl
