#pragma once
// One of the three rewards beside the strength tester's board: a coin amount, a heart, or a hat or skin
// shown by its shop icon. It is drawn in the UI and follows its place on the board through a
// TransformUI; coins fly from `WorldAnchor`.

#include <string>

#include "gameplay/PowerMeterLevelData.h"
#include "platform/assets/Template.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "skins/SkinsData.h"

namespace brawl {

// A reward item of the power meter (see the top of this file).
class PowerMeterRewardItem : public eng::Component {
public:
    using RewardType = PowerMeterRewardType;

    eng::Ref<eng::Image> Icon;
    eng::Ref<eng::Label> CoinsLabel;
    eng::Ref<eng::GameObject> CoinsBackground;  // may be none
    std::string CoinSprite = "coin";            // sprite names
    std::string HeartSprite = "heart";
    eng::Ref<eng::GameObject> HeartIcon;   // may be none
    eng::Ref<eng::Transform> WorldAnchor;  // the item's place in the world (coin flights start there)

    // Set at run time.
    std::string ModelName;
    SkinsData::SkinData SkinData;
    int CoinsAmount = 0;
    RewardType ItemType = RewardType::Coins;
    eng::TemplateRef<> Model;

    // Shows a reward: `sprite` "" hides the icon; a coin amount of 0 hides the label.
    void Set(const std::string& sprite, int coinsAmount, RewardType type,
             const eng::TemplateRef<>& model = {});
    // The reward's text for analytics: "Coins150", "HatHatTop", "Heart".
    std::string ToString() const;
    // Where the item is in the world.
    glm::vec3 WorldPosition() const;

    static void DeclareFields(eng::Fields<PowerMeterRewardItem>& f) {
        f.Add("Icon", &PowerMeterRewardItem::Icon)
            .Add("CoinsLabel", &PowerMeterRewardItem::CoinsLabel)
            .Add("CoinsBackground", &PowerMeterRewardItem::CoinsBackground)
            .Add("CoinSprite", &PowerMeterRewardItem::CoinSprite)
            .Add("HeartSprite", &PowerMeterRewardItem::HeartSprite)
            .Add("HeartIcon", &PowerMeterRewardItem::HeartIcon)
            .Add("WorldAnchor", &PowerMeterRewardItem::WorldAnchor);
    }
};

}  // namespace brawl
