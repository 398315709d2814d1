#pragma once
// The window that offers the full-body set earned by winning levels, kept for a rewarded ad
// ("skin_ingame_unlock"). The set dances on a character ("Dance1") with the set's boost written under it;
// after a watched ad the set is granted at once, then the character switches to "Dance2", the confetti
// goes off and the spin stops, and the window closes 1.5 s later with the set put on. A closed or failed
// ad and the no-thanks button close it without the set; with no ad to show (offline) it stays open with
// both choices. The opener learns the outcome only through the content's callbacks.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "popups/Popup.h"
#include "skins/SkinRenderer.h"
#include "skins/SkinsData.h"

namespace brawl {

// The set unlock window (see the top of this file).
class SkinUnlockWindow : public Popup {
public:
    static constexpr const char* kPlacement = "skin_ingame_unlock";
    // How long the character celebrates a kept set before the window closes (game time).
    static constexpr int kCelebrationMilliseconds = 1500;

    eng::Ref<SkinRenderer> renderer;                  // the dancing character
    std::vector<eng::Ref<eng::GameObject>> confetti;  // set off when the set is kept
    eng::Ref<eng::GameObject> buyButton;              // keep for an ad
    eng::Ref<eng::GameObject> noThanksButton;
    eng::Ref<eng::CanvasGroup> BoostGroup;  // the boost line, hidden for a set without one
    eng::Ref<eng::Label> BoostLabel;
    eng::Ref<eng::GameObject> UI;  // the level's HUD, hidden while the window is open; may be none

    // Bound to the buy button.
    void OnKeepClick();
    // Bound to the no-thanks button: the offer is refused.
    void OnSkipClick();
    // Shows the set's boost text, or hides the boost line when it has none.
    void SetSkinBooster(const SkinsData::SkinData& skinData);
    // Back: the same as no thanks, while the player can still answer (never during the ad).
    void OnBack() override;

    static void DeclareFields(eng::Fields<SkinUnlockWindow>& f);

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    eng::Co Celebrate();
    void SwitchButtons(bool visible);
    // The ad's answers.
    void Kept();
    void Refused();

    bool asking_ = false;    // an ad is being shown for the offer
    bool answered_ = false;  // the offer has its answer (once per showing)
};

}  // namespace brawl
