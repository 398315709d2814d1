/*
 * Enters the shop's components and button calls in the engine's registries under the names that
 * scene data uses. Components and calls are separate tables: the first lets a scene create an
 * object's parts, the second lets a button name the method it runs. The strings are the link to
 * the data, so renaming one here breaks each scene that still has the old name.
 */
#include "shop/RegisterShopTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "shop/HatKeepWindow.h"
#include "shop/SkinButton.h"
#include "shop/SkinTab.h"
#include "shop/SkinUnlockWindow.h"
#include "shop/SkinWindowButton.h"
#include "shop/SkinsPopup.h"

namespace brawl {

void RegisterShopTypes() {
    // The flag makes repeated calls harmless; it is a plain bool without locking, so simultaneous
    // first calls are not guarded against.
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
    eng::ComponentRegistry::Register<SkinsPopup>("SkinsPopup");
    eng::ComponentRegistry::Register<SkinButton>("SkinButton");
    eng::ComponentRegistry::Register<SkinTab>("SkinTab");
    eng::ComponentRegistry::Register<SkinWindowButton>("SkinWindowButton");

    eng::UIActions::Register<SkinsPopup>("SkinsPopup.SelectHatsTab", &SkinsPopup::SelectHatsTab);
    eng::UIActions::Register<SkinsPopup>("SkinsPopup.SelectFullbodyTab", &SkinsPopup::SelectFullbodyTab);
    eng::UIActions::Register<SkinsPopup>("SkinsPopup.UnlockRandomSkinByCoins",
                                         &SkinsPopup::UnlockRandomSkinByCoins);
    eng::UIActions::Register<SkinsPopup>("SkinsPopup.UnlockRandomSkin", &SkinsPopup::UnlockRandomSkin);
    // The data's name is Close but the method is CloseShop, so the shop's own closing path runs
    // when the button is tapped.
    eng::UIActions::Register<SkinsPopup>("SkinsPopup.Close", &SkinsPopup::CloseShop);
}

}  // namespace brawl
