/*
 * Fills one reward display and answers what it holds and where it stands. Set stores the type,
 * amount and model name that ToString later turns into text, so ToString describes the latest Set.
 */
#include "powermeter/PowerMeterRewardItem.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace brawl {

void PowerMeterRewardItem::Set(const std::string& sprite, int coinsAmount, RewardType type,
                               const eng::TemplateRef<>& model) {
    if (Icon) {
        if (!sprite.empty()) Icon->SetSprite(sprite);
        Icon->gameObject().SetActive(!sprite.empty());
    }
    const bool showLabel = coinsAmount != 0;
    // A zero amount or an empty model leaves the earlier CoinsAmount or ModelName in place;
    // ToString picks by ItemType which of them to read.
    if (showLabel) CoinsAmount = coinsAmount;
    if (CoinsLabel) {
        if (showLabel) CoinsLabel->SetText(std::to_string(coinsAmount));
        CoinsLabel->gameObject().SetActive(showLabel);
    }
    if (CoinsBackground) CoinsBackground->SetActive(showLabel);
    if (model) {
        ModelName = model.asset->Name();
        Model = model;
    }
    ItemType = type;
    if (type == RewardType::Heart) {
        // A heart without a HeartIcon keeps the plain icon as the sprite set it above.
        if (HeartIcon) {
            if (Icon) Icon->gameObject().SetActive(false);
            HeartIcon->SetActive(true);
        }
    } else {
        if (Icon) Icon->gameObject().SetActive(true);
        if (HeartIcon) HeartIcon->SetActive(false);
    }
}

std::string PowerMeterRewardItem::ToString() const {
    switch (ItemType) {
        case RewardType::Hat:
            return "Hat" + ModelName;
        case RewardType::Skin:
            return "Skin" + ModelName;
        case RewardType::Heart:
            return "Heart";
        case RewardType::Coins:
            return "Coins" + std::to_string(CoinsAmount);
    }
    return "";
}

glm::vec3 PowerMeterRewardItem::WorldPosition() const {
    // Without an anchor the item's own transform position is used.
    return WorldAnchor ? WorldAnchor->Position() : transform().Position();
}

}  // namespace brawl
