#pragma once
// Press feedback of a button: on press the button's picture snaps to nothing and grows back along the
// press curve, holding at the curve's second key while the finger stays down, and finishing on release.
// A press also stops the attention animations competing for the button (its pulse).

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/AnimationCurveAsset.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PressNotifier.h"
#include "popups/AnimationObjectBase.h"

namespace brawl {

// Press feedback (see the top of this file).
class ButtonAnimation : public eng::Component {
public:
    std::vector<eng::Ref<AnimationObjectBase>> competitors;  // stopped when the button is pressed
    CurveAssetRef PressCurve;                                // curve and duration of the press

    void Awake() override;
    void OnDestroy() override;

    // The notifier's calls; public so the feedback can be driven without a pointer.
    void OnPress();
    void OnRelease();

    static void DeclareFields(eng::Fields<ButtonAnimation>& f) {
        f.Add("competitors", &ButtonAnimation::competitors).Add("PressCurve", &ButtonAnimation::PressCurve);
    }

private:
    eng::Ref<eng::PressNotifier> _button;
    eng::Ref<eng::Transform> _target;
    glm::vec3 _defaultScale{1.0f};
    eng::Tween _tween;
    bool _isRelease = true;
    bool targetTaken_ = false;
    int downToken_ = 0;
    int upToken_ = 0;
};

}  // namespace brawl
