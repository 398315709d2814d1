#pragma once
// Presents a hat or full-body set won at the power meter: the model spins in front of the camera above a
// "NEW HAT!" / "NEW SKIN!" banner until the player taps on. Its opener waits on IsShow.

#include "gameplay/PowerMeterLevelData.h"
#include "platform/assets/Template.h"
#include "popups/Popup.h"
#include "popups/PopupContentBase.h"
#include "skins/ItemRenderer.h"
#include "skins/SkinsData.h"

namespace brawl {

// Content of the reward item screen.
class RewardItemContent : public PopupContentBase {
public:
    SkinsData::SkinData SkinData;  // the only field the window reads; an empty model shows nothing
    eng::TemplateRef<> Model;
    PowerMeterRewardType Type = PowerMeterRewardType::Coins;
};

// The won-item screen (see the top of this file).
class RewardItemPopup : public Popup {
public:
    eng::Ref<ItemRenderer> skinRenderer;
    eng::Ref<ItemRenderer> hatRenderer;
    eng::Ref<eng::GameObject> RewardRender;
    bool IsShow = false;

    // Bound to the window's button.
    void Cancel() { Close(); }
    void OnBack() override { Close(); }

    static void DeclareFields(eng::Fields<RewardItemPopup>& f) {
        DeclarePopupFields(f);
        f.Add("skinRenderer", &RewardItemPopup::skinRenderer)
            .Add("hatRenderer", &RewardItemPopup::hatRenderer)
            .Add("RewardRender", &RewardItemPopup::RewardRender);
    }

protected:
    void ShowBefore() override;
    bool CloseBefore() override;
};

}  // namespace brawl
