#pragma once
// The catalogue of cosmetics: hats and full-body sets, their prices, and the orders in which hats are
// offered in levels and sets are earned by winning levels. A cosmetic's id is its index in Skins; its
// identity everywhere else (saved lists, worn names, analytics) is its model's template name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/IBoost.h"
#include "core/SingletonAsset.h"
#include "platform/assets/Template.h"
#include "platform/base/EnumNames.h"

namespace brawl {

// The designer's cosmetics catalogue (see the top of this file).
class SkinsData : public SingletonAsset<SkinsData> {
public:
    static constexpr const char* AssetName = "SkinsData";

    BRAWL_NESTED_ENUM(SkinSlot, Head, Hands, Set);

    struct SkinData {
        SkinSlot Slot = SkinSlot::Head;
        eng::TemplateRef<> Model;             // the model; its name is the cosmetic's identity
        glm::vec3 OffsetPosition{0.0f};       // local position in its slot, applied when not zero
        glm::vec3 CenterOffset{0.0f};         // position when shown alone in a window
        std::string ShopIcon;                 // sprite name on the shop button, "" keeps the default
        std::shared_ptr<const IBoost> Boost;  // granted while worn in a level; none by default
        int CoinsPrice = 0;                   // shop sort key and new-badge threshold
        bool CanBuyForAds = false;            // an ad cosmetic
        bool OnlyPowerMeter = false;          // only from the power meter

        // The template name, "" when the record names no model.
        std::string Name() const { return Model ? Model.asset->Name() : std::string(); }

        static void DeclareFields(eng::Fields<SkinData>& f) {
            f.Add("Slot", &SkinData::Slot)
                .Add("Model", &SkinData::Model)
                .Required()
                .Add("OffsetPosition", &SkinData::OffsetPosition)
                .Add("CenterOffset", &SkinData::CenterOffset)
                .Add("ShopIcon", &SkinData::ShopIcon)
                .Add("Boost", &SkinData::Boost)
                .Add("CoinsPrice", &SkinData::CoinsPrice)
                .Add("CanBuyForAds", &SkinData::CanBuyForAds)
                .Add("OnlyPowerMeter", &SkinData::OnlyPowerMeter);
        }
    };
    struct UnlockSkinData {
        int SkinId = 0;  // index into Skins
        static void DeclareFields(eng::Fields<UnlockSkinData>& f) {
            f.Add("SkinId", &UnlockSkinData::SkinId);
        }
    };
    struct UnlockSetData {
        int SkinId = 0;          // index into Skins
        int LevelsToUnlock = 1;  // won levels needed, default 1
        static void DeclareFields(eng::Fields<UnlockSetData>& f) {
            f.Add("SkinId", &UnlockSetData::SkinId).Add("LevelsToUnlock", &UnlockSetData::LevelsToUnlock);
        }
    };

    std::vector<SkinData> Skins;
    std::vector<int> UnlockPrice;                // coin price of the n-th random unlock
    std::vector<UnlockSkinData> unlockHatsData;  // hats offered as pickups, in order
    std::vector<UnlockSetData> unlockSetsData;   // sets earned by winning levels, in order

    // The first record whose model is named `name`, or null ("" names nothing).
    const SkinData* Find(std::string_view name) const {
        if (name.empty()) return nullptr;
        for (const SkinData& skin : Skins)
            if (skin.Model && skin.Model.asset->Name() == name) return &skin;
        return nullptr;
    }
    // Skins[id], or null when the id is outside the catalogue.
    const SkinData* SkinAt(int id) const {
        return id >= 0 && id < static_cast<int>(Skins.size()) ? &Skins[static_cast<std::size_t>(id)]
                                                              : nullptr;
    }

    static void DeclareFields(eng::Fields<SkinsData>& f) {
        f.Add("Skins", &SkinsData::Skins)
            .Add("UnlockPrice", &SkinsData::UnlockPrice)
            .MinCount(1)  // the roulette's price would be read from before the list
            .Add("unlockHatsData", &SkinsData::unlockHatsData)
            .Add("unlockSetsData", &SkinsData::unlockSetsData);
    }
};

}  // namespace brawl
