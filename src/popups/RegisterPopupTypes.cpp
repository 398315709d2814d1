/*
 * Fills two registries in one pass: component types keyed by their class name, and button handlers
 * keyed by a "Type.Method" string. Both are looked up by text, so the compiler cannot notice a
 * name that no longer matches what a scene uses. Handlers without arguments are passed as member
 * pointers, while the numbered star buttons go through small lambdas built in a loop.
 */
#include "popups/RegisterPopupTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "popups/BackKey.h"
#include "popups/ButtonAnimation.h"
#include "popups/ButtonAppearAnimation.h"
#include "popups/CanvasScalerSquad.h"
#include "popups/ClickbaitButton.h"
#include "popups/DefaultPopupAnimation.h"
#include "popups/PausePopup.h"
#include "popups/PopupBgAnimation.h"
#include "popups/RateUs.h"
#include "popups/ResultWindow.h"
#include "popups/RevivePopup.h"
#include "popups/RewardButton.h"
#include "popups/RewardItemRotate.h"
#include "popups/RewardItemScreenAnimation.h"
#include "popups/RocketScreenAnimation.h"
#include "popups/SettingsPopup.h"

#include <string>

namespace brawl {

void RegisterPopupTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they are still running also returns at
    // once.
    done = true;
    eng::ComponentRegistry::Register<PopupAnimation>("PopupAnimation");
    eng::ComponentRegistry::Register<DefaultPopupAnimation>("DefaultPopupAnimation");
    eng::ComponentRegistry::Register<PopupBgAnimation>("PopupBgAnimation");
    eng::ComponentRegistry::Register<ButtonAppearAnimation>("ButtonAppearAnimation");
    eng::ComponentRegistry::Register<ButtonAnimation>("ButtonAnimation");
    eng::ComponentRegistry::Register<ClickbaitButton>("ClickbaitButton");
    eng::ComponentRegistry::Register<RewardButton>("RewardButton");
    eng::ComponentRegistry::Register<ResultWindow>("ResultWindow");
    eng::ComponentRegistry::Register<RevivePopup>("RevivePopup");
    eng::ComponentRegistry::Register<BackKey>("BackKey");
    eng::ComponentRegistry::Register<RewardItemScreenAnimation>("RewardItemScreenAnimation");
    eng::ComponentRegistry::Register<RocketScreenAnimation>("RocketScreenAnimation");
    eng::ComponentRegistry::Register<RewardItemRotate>("RewardItemRotate");
    eng::ComponentRegistry::Register<CanvasScalerSquad>("CanvasScalerSquad");
    eng::ComponentRegistry::Register<RateUs>("RateUs");
    eng::ComponentRegistry::Register<SettingsPopup>("SettingsPopup");
    eng::ComponentRegistry::Register<PausePopup>("PausePopup");
    eng::UIActions::Register<PausePopup>("PausePopup.Resume", &PausePopup::Resume);
    eng::UIActions::Register<PausePopup>("PausePopup.OpenSettings", &PausePopup::OpenSettings);
    eng::UIActions::Register<SettingsPopup>("SettingsPopup.ShowGdpr", &SettingsPopup::ShowGdpr);
    // The action's name and the method differ here: "SettingsPopup.Close" runs CloseClick.
    eng::UIActions::Register<SettingsPopup>("SettingsPopup.Close", &SettingsPopup::CloseClick);

    // One action serves two buttons, continue after a win and retry after a loss; the window
    // itself knows which callback it holds.
    eng::UIActions::Register<ResultWindow>("ResultWindow.OnClick", &ResultWindow::OnClick);
    eng::UIActions::Register<ResultWindow>("ResultWindow.SkipClick", &ResultWindow::SkipClick);
    eng::UIActions::Register<RevivePopup>("RevivePopup.OnReviveClick", &RevivePopup::OnReviveClick);
    eng::UIActions::Register<RevivePopup>("RevivePopup.OnSkipClick", &RevivePopup::OnSkipClick);
    eng::UIActions::Register<RateUs>("RateUs.RateUsClick", &RateUs::RateUsClick);
    // RateUs inherits Close, so the explicit template argument is what ties this action to the
    // RateUs component.
    eng::UIActions::Register<RateUs>("RateUs.Close", &RateUs::Close);
    // The star buttons carry their number in the action's name: "RateUs.StarClick1" .. "RateUs.StarClick5".
    for (int number = 1; number <= 5; ++number) {
        // The number is captured by value, so each action keeps its own after the loop ends: pass
        // 3 registers "RateUs.StarClick3", which calls StarClick(3).
        eng::UIActions::Register("RateUs.StarClick" + std::to_string(number),
                                 [number](eng::GameObject& target) {
                                     // A target without a RateUs component is ignored.
                                     if (auto* rateUs = target.GetComponent<RateUs>())
                                         rateUs->StarClick(number);
                                 });
    }
}

}  // namespace brawl
