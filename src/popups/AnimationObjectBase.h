#pragma once
// Base of the window animations: plays a tree of sub-animations forwards (showing) or in reverse
// (hiding), and reports when a run starts and when the whole tree has finished. A subclass moves its own
// part and calls EndAnimation() when its motion is over; the run finishes once every sub-animation has.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIEvent.h"

namespace brawl {

// A window animation with sub-animations (see the top of this file).
class AnimationObjectBase : public eng::Component {
public:
    eng::UIEvent<> Started;   // a run has started
    eng::UIEvent<> Finished;  // the run (with every sub-animation) has stopped

    // Played and stopped with this one; designer-set.
    std::vector<eng::Ref<AnimationObjectBase>> SubAnimations;

    bool IsPlaying() const { return isPlaying_; }
    bool IsReverse() const { return isReverse; }

    // Plays every sub-animation in the same direction, then starts this run.
    virtual void PlayAnimation(bool reverse = false);
    // Stops every sub-animation, then this run, and reports Finished.
    virtual void StopAnimation();

    template <class T>
    static void DeclareAnimationFields(eng::Fields<T>& f) {
        f.template Add<std::vector<eng::Ref<AnimationObjectBase>>>("SubAnimations", &T::SubAnimations);
    }

protected:
    // Called by a subclass when its own motion is over: once per run, the run then stops as soon as no
    // sub-animation is playing (at once when this object is inactive).
    void EndAnimation();

    bool isReverse = false;
    bool _isEnded = false;

private:
    bool AnySubAnimationPlaying() const;
    eng::Co StopWhenSubAnimationsEnd();

    bool isPlaying_ = false;
};

}  // namespace brawl
