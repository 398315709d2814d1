#pragma once
// One cell of the shop's grid: a cosmetic's icon on a background that says what it is (a coin item, an ad
// item, the worn one), greyed while it is not owned, with its price, the power-meter marker for items only
// the strength tester gives, and the "new" badge for a coin item the player could afford. Placeholder
// cells (the rest of the last page) come from the same template with no record.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "skins/SkinsData.h"

namespace brawl {

// A grid cell of the shop (see the top of this file).
class SkinButton : public eng::Component {
public:
    BRAWL_NESTED_ENUM(Background, Normal, Selected, RewardVideo);

    eng::Ref<eng::Image> Icon;          // the cosmetic's picture
    eng::Ref<eng::Image> Bg;            // the background
    std::string Normal = "panel";       // background sprite of a coin item
    std::string Selected = "panel";     // background sprite of the worn item
    std::string RewardVideo = "panel";  // background sprite of an ad item
    glm::vec4 NormalColor{1.0f};        // tints of the three backgrounds
    glm::vec4 SelectedColor{1.0f};
    glm::vec4 RewardVideoColor{1.0f};
    eng::Ref<eng::GameObject> PowerMeterIcon;           // shown for power-meter-only items
    eng::Ref<eng::GameObject> AdIcon;                   // shown for ad items not owned yet
    eng::Ref<eng::GameObject> NewIndicator;             // shown for items IsNew counts
    eng::Ref<eng::Label> PriceLabel;                    // a locked coin item's price (hidden when owned)
    std::vector<eng::Ref<eng::Image>> grayscaleTarget;  // greyed while not owned

    // Shows `skinData` (nothing on none); a tap calls `onClicked` (replacing earlier listeners).
    void Set(const SkinsData::SkinData* skinData, std::function<void()> onClicked);
    // The worn look, or back to the record's own background.
    void SetSelected(bool isSelected);
    bool IsSelected() const { return background_ == Background::Selected; }
    // Greys (or clears) the grayscale targets.
    void SetGray(bool enable);
    Background GetButtonBack() const { return background_; }
    // The record shown; none on a placeholder.
    const SkinsData::SkinData* CurrentData() const { return current_ ? &*current_ : nullptr; }
    bool isReward() const { return current_ && current_->CanBuyForAds; }
    bool isPowerMeter() const { return current_ && current_->OnlyPowerMeter; }
    // The grid's button: on the first child, found at creation.
    eng::Button* button() const { return button_.Get(); }
    // The node the roulette pulses (the first child).
    eng::Transform* Face() const;

    // A coin item the player does not own yet and can afford (never an ad or power-meter item).
    static bool IsNew(const SkinsData::SkinData& data);
    // The picture for a record: its ShopIcon, else a picture drawn of its model where something draws
    // (registered once as "icon_<name>"), else "" (the button keeps its default icon).
    static std::string IconOf(const SkinsData::SkinData& data);

    void Awake() override;
    void OnDisable() override;

    static void DeclareFields(eng::Fields<SkinButton>& f);

private:
    void ApplyBackground(Background back);

    std::optional<SkinsData::SkinData> current_;
    Background background_ = Background::Normal;
    eng::Ref<eng::Button> button_;
    std::string defaultIcon_;
    bool defaultIconTaken_ = false;
};

}  // namespace brawl
