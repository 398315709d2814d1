/*
 * Stops and restarts the fight through Hold, which moves the time-scale hold and the audio pause
 * together. ShowBefore takes it; CloseBefore and OnDestroy give it back.
 */
#include "popups/PausePopup.h"

#include "core/FlowHooks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace brawl {

PausePopup* PausePopup::Find() {
    return eng::FindObjectOfType<PausePopup>(true);
}

bool PausePopup::PauseNow() {
    PausePopup* pause = Find();
    if (pause == nullptr || pause->IsShown() || Popup::Top() != nullptr) return false;
    if (!FlowHooks::IsFightUnderWay()) return false;
    eng::Debug::Log("pause: the level is paused");
    pause->Show();
    return true;
}

void PausePopup::ShowBefore() {
    Hold(true);
}

bool PausePopup::CloseBefore() {
    // Released before the hide animation starts, so this window no longer holds the fight while it
    // is still leaving.
    Hold(false);
    return true;
}

void PausePopup::OnDestroy() {
    Hold(false);
}

void PausePopup::Hold(bool on) {
    // Closing and then destroying the window both release; the second call ends here and leaves
    // the sound alone.
    if (on == hold_.IsHeld()) return;
    if (on) {
        hold_ = eng::TimeScaleHold("pause");
    } else {
        hold_.Release();
    }
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) audio->SetPaused(on);
}

void PausePopup::OpenSettings() {
    // The window laid out with the pause window's scene, when the field names none.
    SettingsPopup* settings =
        settingsPopup ? settingsPopup.Get() : eng::FindObjectOfType<SettingsPopup>(true);
    if (settings != nullptr) settings->Show();
}

}  // namespace brawl
