/*
 * Fades the backdrop between transparent and the settings colour, reporting the end from the
 * tween's completion or, without a tween, directly.
 */
#include "popups/PopupBgAnimation.h"
#include "popups/PopupSettings.h"

#include "platform/tween/UITweens.h"

namespace brawl {

void PopupBgAnimation::PlayAnimation(bool isHide) {
    const PopupBgSettings& s = PopupBgSettings::Get();
    if (Bg) {
        glm::vec4 clear = s.Color;
        clear.w = 0.0f;
        // Only a show resets the picture to transparent; a hide leaves its current colour as it
        // is.
        if (!isHide) Bg->SetColor(clear);
        eng::Ref<PopupBgAnimation> self(this);
        eng::Tween t = eng::Tweens::Colour(*Bg, isHide ? clear : s.Color, s.FadeTime)
                           .SetUpdate(eng::Tween::UpdateType::Frame, true)
                           .OnComplete([self] {
                               if (self) self->EndAnimation();
                           });
        if (!t.IsActive()) {
            // No tween system (a bare test scene): the fade is over at once.
            Bg->SetColor(isHide ? clear : s.Color);
            AnimationObjectBase::PlayAnimation(isHide);
            EndAnimation();
            return;
        }
    }
    AnimationObjectBase::PlayAnimation(isHide);
    // Without a picture no tween exists to report the end, so it is reported here, after the base
    // call.
    if (!Bg) EndAnimation();
}

}  // namespace brawl
