#include "popups/PopupAnimation.h"

namespace brawl {

void PopupAnimation::PlayHideAnimation(std::function<void()> complete) {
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

}  // namespace brawl
