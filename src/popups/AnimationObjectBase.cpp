/*
 * Runs a tree of animations as one. PlayAnimation starts the children first and then marks this
 * run as playing; EndAnimation waits for the children in a routine and then calls StopAnimation,
 * which raises Finished.
 */
#include "popups/AnimationObjectBase.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void AnimationObjectBase::PlayAnimation(bool reverse) {
    for (const auto& sub : SubAnimations) {
        if (sub) sub->PlayAnimation(reverse);
    }
    isReverse = reverse;
    isPlaying_ = true;
    _isEnded = false;
    Started.Invoke();
}

void AnimationObjectBase::StopAnimation() {
    for (const auto& sub : SubAnimations) {
        if (sub) sub->StopAnimation();
    }
    isPlaying_ = false;
    Finished.Invoke();
}

void AnimationObjectBase::EndAnimation() {
    // Only PlayAnimation clears this flag, so a second call in the same run cannot start another
    // wait or raise Finished again.
    if (_isEnded) return;
    _isEnded = true;
    isPlaying_ = false;
    if (gameObject().ActiveInHierarchy() && IsAlive()) {
        StartRoutine(StopWhenSubAnimationsEnd());
    } else {
        StopAnimation();
    }
}

bool AnimationObjectBase::AnySubAnimationPlaying() const {
    for (const auto& sub : SubAnimations) {
        if (sub && sub->IsPlaying()) return true;
    }
    return false;
}

eng::Co AnimationObjectBase::StopWhenSubAnimationsEnd() {
    auto playing = [this] { return AnySubAnimationPlaying(); };
    co_await eng::Wait::While(playing);
    StopAnimation();
}

}  // namespace brawl
