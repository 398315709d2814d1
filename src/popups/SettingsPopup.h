#pragma once
// The settings window: a switch for the sound effects and one for the music, each showing its state in
// words beside its name, saved at once and applied at once (and at every start); the consent choice
// (personalised ads and install attribution), which the player can give or withdraw at any time, or a
// note where the ad network says consent does not apply; and the privacy button, which shows the
// consent card again.

#include "platform/assets/FieldCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "popups/Popup.h"

namespace brawl {

// The settings window (see the top of this file).
class SettingsPopup : public Popup {
public:
    eng::Ref<eng::Toggle> soundToggle;
    eng::Ref<eng::Toggle> musicToggle;
    eng::Ref<eng::Label> soundState;  // "ON" / "OFF"
    eng::Ref<eng::Label> musicState;
    eng::Ref<eng::Transform> soundKnob;  // slides to the side of the state
    eng::Ref<eng::Transform> musicKnob;
    eng::Ref<eng::Toggle> consentToggle;
    eng::Ref<eng::Label> consentState;
    eng::Ref<eng::Transform> consentKnob;
    eng::Ref<eng::GameObject> consentNote;  // shown instead of the switch where consent does not apply

    // The saved switches applied to the sound (at start-up, and after each change).
    static void ApplySaved();

    // The privacy button: the consent card again.
    void ShowGdpr();
    void TermsOfServiceDialogClosed();
    void CloseClick() { Close(); }
    void OnBack() override { Close(); }

    void Awake() override;

    static void DeclareFields(eng::Fields<SettingsPopup>& f) {
        DeclarePopupFields(f);
        f.Add("soundToggle", &SettingsPopup::soundToggle)
            .Add("musicToggle", &SettingsPopup::musicToggle)
            .Add("soundState", &SettingsPopup::soundState)
            .Add("musicState", &SettingsPopup::musicState)
            .Add("soundKnob", &SettingsPopup::soundKnob)
            .Add("musicKnob", &SettingsPopup::musicKnob)
            .Add("consentToggle", &SettingsPopup::consentToggle)
            .Add("consentState", &SettingsPopup::consentState)
            .Add("consentKnob", &SettingsPopup::consentKnob)
            .Add("consentNote", &SettingsPopup::consentNote);
    }

protected:
    void ShowBefore() override;
    bool CloseBefore() override { return true; }

private:
    void ShowSwitch(eng::Toggle* toggle, eng::Label* state, eng::Transform* knob, bool on);
    void Changed(bool sound, bool on);
    void ConsentChanged(bool on);
    void ShowConsent();
};

}  // namespace brawl
