#pragma once
// The revive offer after the hero dies: a five-second countdown (unscaled time, so a slowed game does
// not stretch it) during which a rewarded ad brings the hero back. The flow passes two actions; exactly
// one of them runs, then the window closes.

#include <functional>

#include "platform/async/RoutineHandle.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "popups/Popup.h"

namespace brawl {

// Content of the revive offer.
class RevivePopupContent : public PopupContentBase {
public:
    std::function<void()> ReviveCallback;    // after a watched ad
    std::function<void()> CanceledCallback;  // skip, timeout, or the ad not watched
};

// The revive offer (see the top of this file).
class RevivePopup : public Popup {
public:
    static constexpr float kCountdownSeconds = 5.0f;

    eng::Ref<eng::Label> secondsCounter;         // 5, 4, ... 0
    eng::Ref<eng::Image> progress;               // fill 0 -> 1 over the countdown
    eng::Ref<eng::GameObject> Button;            // the revive button
    eng::Ref<eng::CanvasGroup> skipButtonGroup;  // the skip button

    // Bound to the buttons.
    void OnReviveClick();
    void OnSkipClick();
    void SwitchSkipButton(bool isActive);

    // Back: the same as skip (never a revive).
    void OnBack() override;

    static void DeclareFields(eng::Fields<RevivePopup>& f) {
        DeclarePopupFields(f);
        f.Add("secondsCounter", &RevivePopup::secondsCounter)
            .Add("progress", &RevivePopup::progress)
            .Add("Button", &RevivePopup::Button)
            .Add("skipButtonGroup", &RevivePopup::skipButtonGroup);
    }

protected:
    void ShowBefore() override { SwitchSkipButton(true); }
    void ShowAfter() override;
    bool CloseBefore() override { return true; }

private:
    eng::Co DoCount();
    // Runs one of the content's actions, once per showing, then closes.
    void Finish(bool revive);

    eng::RoutineHandle countRoutine;
    bool answered_ = false;
};

}  // namespace brawl
