#pragma once
// A button that pops in from nothing once its window is on screen.

#include "platform/async/Co.h"
#include "popups/AnimationObjectBase.h"

namespace brawl {

// Scale 0 -> 1 entrance of a button, timed by UISettings.ButtonAppearSettings.
class ButtonAppearAnimation : public AnimationObjectBase {
public:
    void PlayAnimation(bool isHide = false) override;

    static void DeclareFields(eng::Fields<ButtonAppearAnimation>& f) { DeclareAnimationFields(f); }

private:
    eng::Co Appear();
};

}  // namespace brawl
