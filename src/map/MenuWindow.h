#pragma once
// The map's main window: the Play button (offered once the hero has arrived and the rating prompt is
// closed, never for a power-meter stop, which starts by itself), the shop and the settings buttons.

#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/scene/GameObject.h"
#include "popups/Popup.h"
#include "popups/SettingsPopup.h"

namespace brawl {

class RateUs;
class SkinsPopup;

// The map's menu window (see the top of this file).
class MenuWindow : public Popup {
public:
    eng::Ref<SkinsPopup> skinsPopup;        // the cosmetics shop
    eng::Ref<eng::GameObject> PlayButton;   // the Play button's object
    eng::Ref<SettingsPopup> settingsPopup;  // the settings window
    eng::Ref<::brawl::RateUs> rateUs;       // the rating prompt: Play waits while it is open

    // The settings button.
    void ShowSetings();
    // The shop button: this window makes way for the shop.
    void SkinsClick();

    static void DeclareFields(eng::Fields<MenuWindow>& f);

protected:
    void ShowBefore() override;
    void ShowAfter() override;
    bool CloseBefore() override;

private:
    eng::Co WaitForPlayerMoving();
    eng::RoutineHandle waitForPlayerMoving;
};

}  // namespace brawl
