#pragma once
// The window at the end of a won level that offers the hat the hero picked up in it, kept for a rewarded
// ad ("hat_keep"). The hat spins alone in the window. Showing it moves the next pick-up's hat search past
// this hat whatever the answer, so a skipped hat is not offered again at once. A watched ad keeps the hat
// and closes; a closed or failed ad closes; with no ad to show nothing happens and the skip stays.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "popups/Popup.h"
#include "skins/ItemRenderer.h"

namespace brawl {

// The hat keep window (see the top of this file).
class HatKeepWindow : public Popup {
public:
    static constexpr const char* kPlacement = "hat_keep";

    eng::Ref<ItemRenderer> renderer;  // the spinning hat
    eng::Ref<eng::GameObject> UI;     // the level's HUD, hidden while the window is open; may be none

    // Bound to the keep button.
    void OnKeepClick();
    // Bound to the skip button: the hat is left behind.
    void OnSkipClick();
    // Back: the same as skip, while no ad is being shown.
    void OnBack() override;

    static void DeclareFields(eng::Fields<HatKeepWindow>& f);

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    bool asking_ = false;    // an ad is being shown for the hat
    bool answered_ = false;  // once per showing
};

}  // namespace brawl
