/*
 * Turns the Finished event into a one-time completion for a hide, and gives subclasses a grow-in
 * motion that ends their own part of the run.
 */
#include "popups/PopupAnimation.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void PopupAnimation::PlayHideAnimation(std::function<void()> complete) {
    // A hide started before the last one finished replaces its listener and its completion, so
    // OnFinished is not subscribed twice.
    Finished.RemoveListener(finishedToken_);
    finishedToken_ = Finished.AddListener([this] { OnFinished(); });
    onComplete = std::move(complete);
    PlayAnimation(true);
}

void PopupAnimation::OnFinished() {
    Finished.RemoveListener(finishedToken_);
    finishedToken_ = 0;
    // Taken first: the completion may show the window again and start a new hide.
    std::function<void()> done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}

void PopupAnimation::GrowInThenEnd(eng::Transform& picture, float seconds, const eng::AnimationCurve& ease) {
    picture.SetLocalScale(glm::vec3(0.0f));
    eng::Ref<PopupAnimation> self(this);
    eng::Tween grow = eng::Tweens::Scale(picture, 1.0f, seconds)
                          .SetUpdate(eng::Tween::UpdateType::Frame, true)
                          .OnComplete([self] {
                              if (self) self->EndAnimation();
                          });
    if (!ease.Keys().empty()) grow.SetEase(ease);
    // With no tween running, nothing would grow the picture and it would stay at scale 0.
    if (!grow.IsActive()) picture.SetLocalScale(glm::vec3(1.0f));
}

}  // namespace brawl
