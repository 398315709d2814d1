#pragma once
// The animation a window plays when it shows and, in reverse, when it hides; the hide runs a completion
// (the window's deactivation) once the whole animation tree has finished.

#include <functional>

#include "platform/scene/Transform.h"
#include "platform/tween/AnimationCurve.h"
#include "popups/AnimationObjectBase.h"

namespace brawl {

// Show and hide animation of a window.
class PopupAnimation : public AnimationObjectBase {
public:
    void PlayShowAnimation() { PlayAnimation(false); }
    // Plays in reverse; `onComplete` runs once the hide has finished.
    void PlayHideAnimation(std::function<void()> onComplete = {});

    static void DeclareFields(eng::Fields<PopupAnimation>& f) { DeclareAnimationFields(f); }

protected:
    // A picture growing from nothing on real time (a reward, a weapon), shaped by `ease` when it has
    // keys; this part of the show ends when it has grown.
    void GrowInThenEnd(eng::Transform& picture, float seconds, const eng::AnimationCurve& ease);

    std::function<void()> onComplete;

private:
    void OnFinished();
    int finishedToken_ = 0;
};

}  // namespace brawl
