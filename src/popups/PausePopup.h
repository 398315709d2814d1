#pragma once
// The pause window of a level: Escape or the back key with no window open, or the game window losing
// focus or being minimised, stops the fight under it (a hold on the time scale, so closing it never
// restarts a world the tutorial or a weapon offer still holds) and holds every sound. It stays until the
// player resumes; SETTINGS opens the settings window over it.

#include "platform/assets/FieldCodec.h"
#include "platform/time/TimeScaleHold.h"
#include "popups/Popup.h"
#include "popups/SettingsPopup.h"

namespace brawl {

// The pause window (see the top of this file).
class PausePopup : public Popup {
public:
    eng::Ref<SettingsPopup> settingsPopup;  // opened by SETTINGS; none: the button does nothing

    // The scene's pause window, or null.
    static PausePopup* Find();
    // Pauses the level when it can be paused now (a fight under way, no window open); true when it did.
    static bool PauseNow();

    void Resume() { Close(); }
    void OpenSettings();
    void OnBack() override { Close(); }
    bool IsPaused() const { return hold_.IsHeld(); }
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<PausePopup>& f) {
        DeclarePopupFields(f);
        f.Add("settingsPopup", &PausePopup::settingsPopup);
    }

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    void Hold(bool on);

    eng::TimeScaleHold hold_;
};

}  // namespace brawl
