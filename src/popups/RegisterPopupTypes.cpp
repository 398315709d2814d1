#include "popups/RegisterPopupTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "popups/BackKey.h"
#include "popups/ButtonAnimation.h"
#include "popups/ButtonAppearAnimation.h"
#include "popups/CanvasScalerSquad.h"
#include "popups/ClickbaitButton.h"
#include "popups/DefaultPopupAnimation.h"
#include "popups/PopupBgAnimation.h"
#include "popups/ResultWindow.h"
#include "popups/RevivePopup.h"
#include "popups/RewardButton.h"
#include "popups/RewardItemRotate.h"
#include "popups/RewardItemScreenAnimation.h"

namespace brawl {

void RegisterPopupTypes() {
    static bool done = false;
    if (done) return;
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
    eng::ComponentRegistry::Register<RewardItemRotate>("RewardItemRotate");
    eng::ComponentRegistry::Register<CanvasScalerSquad>("CanvasScalerSquad");

    eng::UIActions::Register<ResultWindow>("ResultWindow.OnClick", &ResultWindow::OnClick);
    eng::UIActions::Register<ResultWindow>("ResultWindow.SkipClick", &ResultWindow::SkipClick);
    eng::UIActions::Register<RevivePopup>("RevivePopup.OnReviveClick", &RevivePopup::OnReviveClick);
    eng::UIActions::Register<RevivePopup>("RevivePopup.OnSkipClick", &RevivePopup::OnSkipClick);
}

}  // namespace brawl
