/*
 * Keeps three switches in step with what they control. Awake ties each toggle to a handler,
 * ShowBefore draws all three from the stored state, and a player's change goes through Changed or
 * ConsentChanged, which store it, redraw the switch and, for sound and music, set the muting.
 * ShowSwitch is the one place that moves a toggle, its word and its knob together.
 */
#include "popups/SettingsPopup.h"

#include "persistence/PlayerData.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scene/Transform.h"
#include "services/Ads.h"
#include "services/AdsSettings.h"

namespace brawl {

namespace {
constexpr float kKnobTravel = 57.0f;  // from the switch's middle to either end, canvas units
// Used with the opposite sign to the knob: when on, the knob is at +57 and the word at -44; when
// off, -57 and +44.
constexpr float kTextShift = 44.0f;
}  // namespace

void SettingsPopup::ApplySaved() {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (audio == nullptr) return;
    // The save holds "on" while the audio system wants "muted", hence the test against 0: a stored
    // 0 mutes and other values do not.
    audio->SetEffectsMuted(PlayerData::SoundOn.Get() == 0);
    audio->SetMusicMuted(PlayerData::MusicOn.Get() == 0);
}

void SettingsPopup::Awake() {
    // The listeners hold a Ref and test it when called, so a toggle that fires after the window
    // has gone does nothing.
    eng::Ref<SettingsPopup> self(this);
    if (eng::Toggle* t = soundToggle.Get()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (SettingsPopup* popup = self.Get()) popup->Changed(true, on);
        });
    }
    if (eng::Toggle* t = musicToggle.Get()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (SettingsPopup* popup = self.Get()) popup->Changed(false, on);
        });
    }
    if (eng::Toggle* t = consentToggle.Get()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (SettingsPopup* popup = self.Get()) popup->ConsentChanged(on);
        });
    }
}

void SettingsPopup::ShowConsent() {
    Ads* ads = Ads::Instance();
    const bool applies = ads != nullptr && ads->ConsentApplies();
    if (consentToggle) consentToggle->gameObject().SetActive(applies);
    if (consentNote) consentNote->SetActive(!applies);
    // `applies` is true only when `ads` is not null, so the pointer can be used here without
    // another test.
    if (applies) ShowSwitch(consentToggle.Get(), consentState.Get(), consentKnob.Get(), ads->IsAccepted());
}

void SettingsPopup::ConsentChanged(bool on) {
    if (Ads* ads = Ads::Instance()) ads->SetConsent(on);
    // Redraws from what Ads now reports through IsAccepted, not from `on`, so the switch shows the
    // choice that was really taken.
    ShowConsent();
}

void SettingsPopup::ShowBefore() {
    ShowSwitch(soundToggle.Get(), soundState.Get(), soundKnob.Get(), PlayerData::SoundOn.Get() != 0);
    ShowSwitch(musicToggle.Get(), musicState.Get(), musicKnob.Get(), PlayerData::MusicOn.Get() != 0);
    ShowConsent();
}

void SettingsPopup::ShowSwitch(eng::Toggle* toggle, eng::Label* state, eng::Transform* knob, bool on) {
    // A notifying setter would run the listener from Awake, which saves the value and comes back
    // into this method.
    if (toggle != nullptr) toggle->SetIsOnWithoutNotify(on);
    if (state != nullptr) {
        state->SetText(on ? "ON" : "OFF");
        // The word sits on the side the knob is not.
        if (auto* rect = state->gameObject().GetComponent<eng::UIRect>()) {
            glm::vec2 at = rect->AnchoredPosition();
            at.x = on ? -kTextShift : kTextShift;
            rect->SetAnchoredPosition(at);
        }
    }
    if (knob != nullptr) {
        if (auto* rect = knob->gameObject().GetComponent<eng::UIRect>()) {
            glm::vec2 at = rect->AnchoredPosition();
            at.x = on ? kKnobTravel : -kKnobTravel;
            rect->SetAnchoredPosition(at);
        }
    }
}

void SettingsPopup::Changed(bool sound, bool on) {
    const PlayerData::SavedInt& key = sound ? PlayerData::SoundOn : PlayerData::MusicOn;
    // A failed save is logged and nothing more: the switch and the muting below follow `on`, not
    // the stored value.
    if (!key.Set(on ? 1 : 0))
        eng::Debug::LogError(std::string("settings: the ") + (sound ? "sound" : "music") +
                             " switch could not be saved; it holds for this run");
    if (sound) {
        ShowSwitch(soundToggle.Get(), soundState.Get(), soundKnob.Get(), on);
    } else {
        ShowSwitch(musicToggle.Get(), musicState.Get(), musicKnob.Get(), on);
    }
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) {
        if (sound) {
            audio->SetEffectsMuted(!on);
        } else {
            audio->SetMusicMuted(!on);
        }
    }
}

void SettingsPopup::ShowGdpr() {
    const std::string& address = AdsSettings::Instance().PrivacyPolicyUrl;
    eng::Ref<SettingsPopup> self(this);
    eng::ConsentDialog::Show({address, address}, [self] {
        if (SettingsPopup* popup = self.Get()) popup->TermsOfServiceDialogClosed();
    });
}

void SettingsPopup::TermsOfServiceDialogClosed() {
    if (Ads* ads = Ads::Instance()) {
        ads->SetConsent(true);
    } else if (!PlayerData::Accepted.Set(1)) {
        eng::Debug::LogError("settings: the consent could not be saved");
    }
    ShowConsent();
}

}  // namespace brawl
