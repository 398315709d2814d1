/*
 * Shows the countdown frame by frame and turns whatever ends the offer into one effective call of
 * Finish. ShowAfter clears answered_ and starts DoCount; the timeout, a skip and Back go through
 * OnSkipClick, while OnReviveClick stops the count and hands both outcomes to the ad. answered_ is
 * the shared latch that lets the first answer win.
 */
#include "popups/RevivePopup.h"

#include <cmath>

#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "popups/AdsCalls.h"

namespace brawl {

void RevivePopup::ShowAfter() {
    answered_ = false;
    StopRoutine(countRoutine);
    countRoutine = StartRoutine(DoCount());
    if (Button) Button->SetActive(true);
}

eng::Co RevivePopup::DoCount() {
    float t = 0.0f;
    while (t < kCountdownSeconds) {
        t += eng::Time::UnscaledDeltaTime();
        if (progress) progress->SetFillAmount(std::min(t / kCountdownSeconds, 1.0f));
        if (secondsCounter) {
            // Rounded up so that a number stays for its whole second: at t = 1.2 the remainder 3.8
            // shows 4. A long last frame, say t = 6.5, gives -1, which the max below turns into 0.
            const int left = static_cast<int>(std::ceil(kCountdownSeconds - t));
            secondsCounter->SetText(std::to_string(std::max(left, 0)));
        }
        co_await eng::Wait::NextFrame();
    }
    if (Button) Button->SetActive(false);
    co_await eng::Wait::Seconds(0.5f);
    OnSkipClick();
}

void RevivePopup::OnReviveClick() {
    if (answered_) return;
    // Otherwise the count would run out during the ad and cancel the revive.
    StopRoutine(countRoutine);
    SwitchSkipButton(false);
    eng::Ref<RevivePopup> self(this);
    auto cancel = [self] {
        if (self) self->OnSkipClick();
    };
    const bool shown = AdsCalls::ShowRewardAd(
        [self] {
            if (self) self->Finish(true);
        },
        cancel, "revive", cancel);
    if (!shown) OnSkipClick();
}

void RevivePopup::OnSkipClick() {
    Finish(false);
}

void RevivePopup::OnBack() {
    // While the ad for the revive is up the ad has the screen; the window only answers before that.
    if (skipButtonGroup && !skipButtonGroup->Interactable()) return;
    OnSkipClick();
}

void RevivePopup::Finish(bool revive) {
    // The flow relies on exactly one answer: a late timeout after the ad, or a second tap, is dropped.
    if (answered_) return;
    // Set before the callbacks, so an answer arriving from inside one of them is dropped too.
    answered_ = true;
    StopRoutine(countRoutine);
    auto content = GetContent<RevivePopupContent>();
    if (content == nullptr) {
        eng::Debug::LogError("RevivePopup: shown without its content; nothing to answer");
    } else if (revive) {
        if (content->ReviveCallback) content->ReviveCallback();
    } else if (content->CanceledCallback) {
        content->CanceledCallback();
    }
    Close();
}

void RevivePopup::SwitchSkipButton(bool isActive) {
    if (!skipButtonGroup) return;
    skipButtonGroup->SetAlpha(isActive ? 1.0f : 0.0f);
    skipButtonGroup->SetInteractable(isActive);
    skipButtonGroup->SetBlocksRaycasts(isActive);
}

}  // namespace brawl
