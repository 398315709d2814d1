#pragma once
// The dimming backdrop behind a window: fades in when the window shows and out when it hides, on unscaled
// time so a paused game still sees it.

#include "platform/ui/Image.h"
#include "popups/AnimationObjectBase.h"

namespace brawl {

// Backdrop fade of a window.
class PopupBgAnimation : public AnimationObjectBase {
public:
    eng::Ref<eng::Image> Bg;  // the dimming background

    void PlayAnimation(bool isHide = false) override;

    static void DeclareFields(eng::Fields<PopupBgAnimation>& f) {
        DeclareAnimationFields(f);
        f.Add("Bg", &PopupBgAnimation::Bg);
    }
};

}  // namespace brawl
