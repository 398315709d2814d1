/*
 * Offers a set for a rewarded ad, and on a watched ad grants it, celebrates and then closes.
 * OnKeepClick hides the buttons and starts the ad, whose result arrives in Kept or Refused; Kept
 * hands over to the Celebrate routine, which does the closing. asking_ is true while the ad runs
 * and answered_ from the first outcome on, so later clicks and callbacks fall through.
 */
#include "shop/SkinUnlockWindow.h"

#include <memory>

#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "popups/AdsCalls.h"
#include "popups/SkinUnlockWindowContent.h"

namespace brawl {

void SkinUnlockWindow::DeclareFields(eng::Fields<SkinUnlockWindow>& f) {
    DeclarePopupFields(f);
    f.Add("renderer", &SkinUnlockWindow::renderer)
        .Add("confetti", &SkinUnlockWindow::confetti)
        .Add("buyButton", &SkinUnlockWindow::buyButton)
        .Add("noThanksButton", &SkinUnlockWindow::noThanksButton)
        .Add("BoostGroup", &SkinUnlockWindow::BoostGroup)
        .Add("BoostLabel", &SkinUnlockWindow::BoostLabel)
        .Add("UI", &SkinUnlockWindow::UI);
}

void SkinUnlockWindow::ShowBefore() {
    asking_ = false;
    answered_ = false;
    // A celebration left over from an earlier showing would otherwise wake up and close this new
    // one.
    StopAllRoutines();
    SwitchButtons(true);
    for (const eng::Ref<eng::GameObject>& piece : confetti) {
        if (piece) piece->SetActive(false);
    }
    if (UI) UI->SetActive(false);
    auto content = GetContent<SkinUnlockWindowContent>();
    if (content == nullptr) {
        eng::Debug::LogError("SkinUnlockWindow: shown without its content; nothing to offer");
        // An empty record has no boost, so this clears the label of the set offered before.
        SetSkinBooster(SkinsData::SkinData{});
        return;
    }
    eng::Debug::Log("SkinUnlockWindow: offering " + content->Skin.Name());
    if (renderer) {
        renderer->Show(content->Skin.Model, glm::vec3(0.0f, -1.0f, 0.0f), 1.0f);
        renderer->PlayAnimation("Dance1");
    }
    SetSkinBooster(content->Skin);
}

bool SkinUnlockWindow::CloseBefore() {
    if (renderer) renderer->Hide();
    if (UI) UI->SetActive(true);
    return true;
}

void SkinUnlockWindow::SetSkinBooster(const SkinsData::SkinData& skinData) {
    const bool hasBoost = skinData.Boost != nullptr;
    // Hidden by alpha, so the group stays active in the scene and only becomes invisible.
    if (BoostGroup) BoostGroup->SetAlpha(hasBoost ? 1.0f : 0.0f);
    if (BoostLabel) BoostLabel->SetText(hasBoost ? skinData.Boost->ToString() : std::string());
}

void SkinUnlockWindow::OnKeepClick() {
    if (asking_ || answered_) return;
    asking_ = true;
    SwitchButtons(false);
    // The ad may outlast the window, so the callbacks check this Ref before touching it.
    eng::Ref<SkinUnlockWindow> self(this);
    auto refused = [self] {
        if (self) self->Refused();
    };
    const bool shown = AdsCalls::ShowRewardAd(
        [self] {
            if (self) self->Kept();
        },
        refused, kPlacement, refused);
    if (!shown) {
        // No ad to watch (offline, none loaded): the set must not go with it. The window stays with both
        // choices; the reward button greys itself while no ad is ready.
        eng::Debug::Log("SkinUnlockWindow: no rewarded ad could be shown; the offer stays open");
        asking_ = false;
        SwitchButtons(true);
    }
}

// Does nothing during the ad, and nothing during the celebration either, because answered_ stays
// set until the next showing.
void SkinUnlockWindow::OnSkipClick() {
    if (asking_ || answered_) return;
    answered_ = true;
    Close();
}

void SkinUnlockWindow::OnBack() {
    OnSkipClick();
}

// Reached with the buttons already hidden by OnKeepClick; they stay hidden until ShowBefore brings
// them back.
void SkinUnlockWindow::Kept() {
    if (answered_) return;
    answered_ = true;
    asking_ = false;
    // Granted before the celebration: a game closed during it has the set all the same.
    auto content = GetContent<SkinUnlockWindowContent>();
    if (content != nullptr && content->KeepCallback) content->KeepCallback();
    if (renderer) {
        renderer->PlayAnimation("Dance2");
        renderer->StopRotator();
    }
    for (const eng::Ref<eng::GameObject>& piece : confetti) {
        if (piece) piece->SetActive(true);
    }
    StartRoutine(Celebrate());
}

// The set is granted by now, and only wearing it waits for the delay. If the routine is stopped
// early, the player owns the set but WearCallback has not run.
eng::Co SkinUnlockWindow::Celebrate() {
    co_await eng::Wait::Milliseconds(kCelebrationMilliseconds);
    // Fetched again after the wait instead of being held across it, and tested, since the content
    // may have changed meanwhile.
    auto content = GetContent<SkinUnlockWindowContent>();
    if (content != nullptr && content->WearCallback) content->WearCallback();
    Close();
}

// Closes without calling either callback, so nothing is granted or worn.
void SkinUnlockWindow::Refused() {
    if (answered_) return;
    answered_ = true;
    asking_ = false;
    Close();
}

void SkinUnlockWindow::SwitchButtons(bool visible) {
    if (buyButton) buyButton->SetActive(visible);
    if (noThanksButton) noThanksButton->SetActive(visible);
}

}  // namespace brawl
