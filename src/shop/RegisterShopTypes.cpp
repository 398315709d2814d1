#include "shop/RegisterShopTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "shop/HatKeepWindow.h"
#include "shop/SkinUnlockWindow.h"

namespace brawl {

void RegisterShopTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<SkinUnlockWindow>("SkinUnlockWindow");
    eng::ComponentRegistry::Register<HatKeepWindow>("HatKeepWindow");

    eng::UIActions::Register<SkinUnlockWindow>("SkinUnlockWindow.OnKeepClick",
                                               &SkinUnlockWindow::OnKeepClick);
    eng::UIActions::Register<SkinUnlockWindow>("SkinUnlockWindow.OnSkipClick",
                                               &SkinUnlockWindow::OnSkipClick);
    eng::UIActions::Register<HatKeepWindow>("HatKeepWindow.OnKeepClick", &HatKeepWindow::OnKeepClick);
    eng::UIActions::Register<HatKeepWindow>("HatKeepWindow.OnSkipClick", &HatKeepWindow::OnSkipClick);
}

}  // namespace brawl
