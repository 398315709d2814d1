#include "map/MenuWindow.h"

#include "gameplay/LevelData.h"
#include "map/ZaborRoot.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "popups/RateUs.h"
#include "shop/SkinsPopup.h"

namespace brawl {

void MenuWindow::DeclareFields(eng::Fields<MenuWindow>& f) {
    DeclarePopupFields(f);
    f.Add("skinsPopup", &MenuWindow::skinsPopup)
        .Add("PlayButton", &MenuWindow::PlayButton)
        .Required()  // the only way off the map
        .Add("settingsPopup", &MenuWindow::settingsPopup)
        .Add("rateUs", &MenuWindow::rateUs);
}

void MenuWindow::ShowBefore() {
    if (PlayButton) PlayButton->SetActive(false);
}

void MenuWindow::ShowAfter() {
    ZaborRoot* root = ZaborRoot::TryInstance();
    const LevelData* record =
        root != nullptr ? root->GetCurrentLevelData(PlayerData::Instance().CurrentLevel()) : nullptr;
    // A power-meter stop opens by itself once the hero is there: no Play button for it.
    if (record != nullptr && record->IsPowerMeter) return;
    // Ends a wait left from an earlier show, so that just one routine handles the button.
    StopRoutine(waitForPlayerMoving);
    waitForPlayerMoving = StartRoutine(WaitForPlayerMoving());
}

bool MenuWindow::CloseBefore() {
    StopRoutine(waitForPlayerMoving);
    waitForPlayerMoving = {};
    return true;
}

eng::Co MenuWindow::WaitForPlayerMoving() {
    auto moving = [] {
        ZaborRoot* root = ZaborRoot::TryInstance();
        // A missing map root counts as standing still, so the wait ends instead of hanging.
        return root != nullptr && root->IsPlayerMoving();
    };
    co_await eng::Wait::While(moving);
    eng::Ref<::brawl::RateUs> prompt(rateUs);
    auto prompting = [prompt] { return prompt && prompt->IsShow; };
    // Looked at after the walk, so a prompt opened while the hero was moving still delays the
    // button. Without a prompt this does not hold anything up.
    co_await eng::Wait::While(prompting);
    if (PlayButton) PlayButton->SetActive(true);
}

void MenuWindow::ShowSetings() {
    if (!settingsPopup) {
        eng::Debug::LogError("MenuWindow: no settings window is set in the scene");
        return;
    }
    settingsPopup->Show();
}

void MenuWindow::SkinsClick() {
    // Without a shop the menu stays: closing it would leave the player without a Play button.
    if (!skinsPopup) {
        eng::Debug::Log("MenuWindow: this map has no shop");
        return;
    }
    Close();
    skinsPopup->Show();
}

}  // namespace brawl
