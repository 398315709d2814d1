/*
 * Turns a cosmetic's record into the look of one grid cell and passes taps on to the grid. Set
 * copies the record and decides background, greying, icon, markers and price from it and from
 * ownership; SetSelected then only swaps the background. Since Set puts back the unselected
 * background, the worn cell has to be selected after it, not before. Cells are pooled, so whatever
 * one use changes must be overwritten or cleared for the next.
 */
#include "shop/SkinButton.h"

#include "persistence/PlayerData.h"
#include "platform/render/ModelIcons.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UITextureRegistry.h"
#include "skins/SkinOwnership.h"

namespace brawl {

void SkinButton::DeclareFields(eng::Fields<SkinButton>& f) {
    f.Add("Icon", &SkinButton::Icon)
        .Add("Bg", &SkinButton::Bg)
        .Add("Normal", &SkinButton::Normal)
        .Add("Selected", &SkinButton::Selected)
        .Add("RewardVideo", &SkinButton::RewardVideo)
        .Add("NormalColor", &SkinButton::NormalColor)
        .Add("SelectedColor", &SkinButton::SelectedColor)
        .Add("RewardVideoColor", &SkinButton::RewardVideoColor)
        .Add("PowerMeterIcon", &SkinButton::PowerMeterIcon)
        .Add("AdIcon", &SkinButton::AdIcon)
        .Add("NewIndicator", &SkinButton::NewIndicator)
        .Add("PriceLabel", &SkinButton::PriceLabel)
        .Add("grayscaleTarget", &SkinButton::grayscaleTarget);
}

void SkinButton::Awake() {
    // The button on the first child wins; the cell's own button is used only when there is no
    // child or the child has none.
    if (transform().ChildCount() > 0)
        button_ = transform().GetChild(0)->gameObject().GetComponent<eng::Button>();
    if (!button_) button_ = GetComponent<eng::Button>();
}

void SkinButton::OnDisable() {
    // A pooled cell keeps no handler of the grid it was last in.
    if (eng::Button* b = button_.Get()) b->onClick.RemoveAllListeners();
}

eng::Transform* SkinButton::Face() const {
    return transform().ChildCount() > 0 ? transform().GetChild(0) : nullptr;
}

// Ownership and coins are read at the time of the call, so the badge can go stale until the cell
// is set again. With a price of 500, a balance of 500 counts as new and 499 does not.
bool SkinButton::IsNew(const SkinsData::SkinData& data) {
    if (data.OnlyPowerMeter || data.CanBuyForAds) return false;
    if (SkinOwnership::IsSkinPurchased(data.Name())) return false;
    return PlayerData::Instance().Coins() >= data.CoinsPrice;
}

std::string SkinButton::IconOf(const SkinsData::SkinData& data) {
    if (!data.ShopIcon.empty()) return data.ShopIcon;
    if (!data.Model) return "";
    const std::string name = "icon_" + data.Name();
    // Drawn once per run: every later grid shows the registered picture.
    if (eng::RenderSystem* render = eng::RenderSystem::Current()) {
        // Looked up before drawing, so a model is rendered once: a record named "cap" is
        // registered as "icon_cap" and found here the next time.
        if (eng::UITextureRegistry::Instance().FindSprite(name) != 0) return name;
        if (eng::ModelIcons::Render(*render, *data.Model.asset, name) != 0) return name;
    }
    return "";
}

// With no record it returns at once and leaves the cell's look and listeners untouched.
void SkinButton::Set(const SkinsData::SkinData* skinData, std::function<void()> onClicked) {
    if (skinData == nullptr) return;
    // Kept as a copy, so SetSelected and CurrentData do not depend on the caller's record staying
    // alive.
    current_ = *skinData;
    const bool owned = SkinOwnership::IsSkinPurchased(skinData->Name());
    ApplyBackground(skinData->CanBuyForAds ? Background::RewardVideo : Background::Normal);
    SetGray(!owned);
    if (eng::Image* icon = Icon.Get()) {
        // The template's own sprite is remembered before the first overwrite. Without it, a reused
        // cell whose record has no picture would go on showing the previous record's icon.
        if (!defaultIconTaken_) {
            defaultIconTaken_ = true;
            defaultIcon_ = icon->sprite;
        }
        const std::string picture = IconOf(*skinData);
        icon->SetSprite(picture.empty() ? defaultIcon_ : picture);
    }
    if (eng::GameObject* marker = PowerMeterIcon.Get()) marker->SetActive(skinData->OnlyPowerMeter);
    if (eng::GameObject* marker = AdIcon.Get()) marker->SetActive(skinData->CanBuyForAds && !owned);
    if (eng::GameObject* badge = NewIndicator.Get()) badge->SetActive(IsNew(*skinData));
    // An unowned head item worth 300 shows "300"; the same item marked for ads, or already owned,
    // hides the label. The text is written either way.
    if (eng::Label* price = PriceLabel.Get()) {
        // Sets are earned by play, never bought: only a locked coin hat shows what it is worth.
        const bool shown = !owned && skinData->Slot == SkinsData::SkinSlot::Head && !skinData->CanBuyForAds &&
                           !skinData->OnlyPowerMeter;
        price->gameObject().SetActive(shown);
        price->SetText(std::to_string(skinData->CoinsPrice));
    }
    if (eng::Button* b = button_.Get()) {
        // Cleared first, since a second Set would otherwise leave the old handler in place and one
        // tap would run both.
        b->onClick.RemoveAllListeners();
        if (onClicked) b->onClick.AddListener(std::move(onClicked));
    }
}

void SkinButton::SetSelected(bool isSelected) {
    if (isSelected) {
        ApplyBackground(Background::Selected);
        return;
    }
    // Falls back on the stored record, so an ad item gets its ad background again and not the coin
    // one; a cell without a record gets Normal.
    ApplyBackground(isReward() ? Background::RewardVideo : Background::Normal);
}

// Ungreying drops the image's material altogether instead of setting the amount to 0.
void SkinButton::SetGray(bool enable) {
    for (const eng::Ref<eng::Image>& ref : grayscaleTarget) {
        eng::Image* image = ref.Get();
        if (image == nullptr) continue;
        if (enable)
            image->SetMaterialFloat("_GrayscaleAmount", 1.0f);
        else
            image->ClearMaterial();
    }
}

void SkinButton::ApplyBackground(Background back) {
    // Recorded even when there is no Bg image, so IsSelected and GetButtonBack stay right on a
    // cell without one.
    background_ = back;
    eng::Image* bg = Bg.Get();
    if (bg == nullptr) return;
    switch (back) {
        case Background::Normal:
            bg->SetSprite(Normal);
            bg->SetColor(NormalColor);
            break;
        case Background::Selected:
            bg->SetSprite(Selected);
            bg->SetColor(SelectedColor);
            break;
        case Background::RewardVideo:
            bg->SetSprite(RewardVideo);
            bg->SetColor(RewardVideoColor);
            break;
    }
}

}  // namespace brawl
