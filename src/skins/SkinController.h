#pragma once
// Dresses a character in the saved hat and full-body set: the level's hero, the hero on the map, the
// power meter's figure, the shop's preview and the unlock window's character. A hat is built under
// HatSlot; a set (or hands) under SkinSlot, following the character's skeleton from PlayerHips and hiding
// the body under it. On the level's hero (ApplyBoosters) each worn cosmetic's boost is granted once per
// level: at level start for what is worn, when a hat is put on during the level for that hat; dressing
// again after a revive grants nothing twice.
//
// What is worn here is this character's: the shop tries cosmetics on its preview without saving. Only
// ImplementSet reads the save, and it repairs what an old or edited save names: a worn set saved as a
// hat moves to the hat, a name with no record (a removed item) is cleared and nothing is worn for it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "skins/SkinSetController.h"
#include "skins/SkinsData.h"

namespace brawl {

// The dresser (see the top of this file).
class SkinController : public eng::Component {
public:
    eng::Ref<eng::Transform> HatSlot;     // parent of the worn hat
    eng::Ref<eng::Transform> SkinSlot;    // parent of the worn set (or hands)
    eng::Ref<eng::Transform> PlayerHips;  // root bone of the character's skeleton
    // The character's body: a set hides every renderer under it (the hat mount's excepted).
    eng::Ref<eng::GameObject> PlayerSkinMeshRenderer;
    bool ApplyBoosters = false;  // only the level's hero grants boosts

    // The saved hat and set, after OldVersionCompatibilityFix.
    void ImplementSet();
    // Repairs the saved worn names (see the top of this file).
    static void OldVersionCompatibilityFix();
    // Wears the hat named `name` ("" or a name with no hat record: none).
    void SetHat(std::string_view name);
    // Wears the set named `name` ("" or a name with no record: none, the body shown again).
    void SetSkin(std::string_view name);
    // Grants the record's boost once per level, on a character that grants boosts.
    void SetSkinBoosters(const SkinsData::SkinData& record);

    // What this character wears now ("" for none).
    const std::string& WornHat() const { return wornHat_; }
    const std::string& WornSkin() const { return wornSkin_; }
    // The worn set's follower, or null.
    SkinSetController* WornSet() const { return wornSet_.Get(); }

    static void DeclareFields(eng::Fields<SkinController>& f) {
        f.Add("HatSlot", &SkinController::HatSlot)
            .Add("SkinSlot", &SkinController::SkinSlot)
            .Add("PlayerHips", &SkinController::PlayerHips)
            .Add("PlayerSkinMeshRenderer", &SkinController::PlayerSkinMeshRenderer)
            .Add("ApplyBoosters", &SkinController::ApplyBoosters);
    }

private:
    static void ClearSlot(eng::Transform& slot);
    eng::GameObject* Wear(const SkinsData::SkinData& record, eng::Transform& slot);

    std::string wornHat_;
    std::string wornSkin_;
    eng::Ref<SkinSetController> wornSet_;
    std::vector<std::string> granted_;  // names whose boost this level has had
};

}  // namespace brawl
