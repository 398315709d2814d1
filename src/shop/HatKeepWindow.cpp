/*
 * Offers the picked-up hat for a rewarded ad and closes once the player has an answer. Two flags
 * carry the state: asking_ blocks both buttons while an ad runs, and answered_ lets only the first
 * outcome of a showing count.
 */
#include "shop/HatKeepWindow.h"

#include "persistence/PlayerData.h"
#include "platform/base/Log.h"
#include "popups/AdsCalls.h"
#include "shop/HatKeepWindowContent.h"

namespace brawl {

void HatKeepWindow::DeclareFields(eng::Fields<HatKeepWindow>& f) {
    DeclarePopupFields(f);
    f.Add("renderer", &HatKeepWindow::renderer).Add("UI", &HatKeepWindow::UI);
}

void HatKeepWindow::ShowBefore() {
    asking_ = false;
    answered_ = false;
    if (UI) UI->SetActive(false);
    auto content = GetContent<HatKeepWindowContent>();
    // Leaves before the hat counter moves, so a showing without content does not use up a hat.
    if (content == nullptr) {
        eng::Debug::LogError("HatKeepWindow: shown without its content; nothing to offer");
        return;
    }
    if (renderer) renderer->Show(content->Skin.Model, content->Skin.CenterOffset, 1.0f);
    PlayerData& save = PlayerData::Instance();
    save.SetCurrentPickableHat(PlayerData::Incremented(save.CurrentPickableHat()));
}

bool HatKeepWindow::CloseBefore() {
    if (renderer) renderer->Hide();
    if (UI) UI->SetActive(true);
    return true;
}

void HatKeepWindow::OnKeepClick() {
    if (asking_ || answered_) return;
    asking_ = true;
    // The ad's callbacks can come after this window is gone, so they hold a Ref and test it
    // instead of using `this`.
    eng::Ref<HatKeepWindow> self(this);
    auto refused = [self] {
        if (!self || self->answered_) return;
        self->answered_ = true;
        self->asking_ = false;
        self->Close();
    };
    // `refused` is passed twice, so both unsuccessful endings of the ad close the window without
    // granting the hat.
    const bool shown = AdsCalls::ShowRewardAd(
        [self] {
            if (!self || self->answered_) return;
            // Marked before KeepCallback runs, so a further callback from the same ad cannot grant
            // the hat again or close twice.
            self->answered_ = true;
            self->asking_ = false;
            auto content = self->GetContent<HatKeepWindowContent>();
            if (content != nullptr && content->KeepCallback) content->KeepCallback();
            self->Close();
        },
        refused, kPlacement, refused);
    // No ad to watch: the window stays as it was, the skip still there.
    if (!shown) asking_ = false;
}

void HatKeepWindow::OnSkipClick() {
    if (asking_ || answered_) return;
    answered_ = true;
    Close();
}

void HatKeepWindow::OnBack() {
    OnSkipClick();
}

}  // namespace brawl
