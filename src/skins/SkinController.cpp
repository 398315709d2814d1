/*
 * Turns cosmetic names into models under the character's two slots. ImplementSet repairs the saved
 * names and hands them to SetHat and SetSkin, which can also be called directly with a name that
 * is not saved. Both forget the worn name, empty the slot, look the record up and build its model.
 * The name is stored only once the model exists, so a failed build reads as nothing worn. A boost
 * is asked for last.
 */
#include "skins/SkinController.h"

#include <algorithm>

#include "core/FlowHooks.h"
#include "persistence/PlayerData.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"

namespace brawl {

void SkinController::ImplementSet() {
    // Must run before the hat is read, because it can change the saved hat. With a head item
    // "HatRed" saved as the skin, the hat becomes "HatRed" and the skin "", and both are worn
    // correctly below.
    OldVersionCompatibilityFix();
    PlayerData& save = PlayerData::Instance();
    const SkinsData& data = SkinsData::Instance();
    std::string hat = save.CurrentHat();
    if (!hat.empty()) {
        const SkinsData::SkinData* record = data.Find(hat);
        if (record == nullptr || record->Slot != SkinsData::SkinSlot::Head) {
            eng::Debug::Log("Skins: the saved hat '" + hat + "' is not a hat of the catalogue; cleared");
            save.SetCurrentHat("");
            hat.clear();
        }
    }
    SetHat(hat);
    SetSkin(save.CurrentSkin());
}

void SkinController::OldVersionCompatibilityFix() {
    PlayerData& save = PlayerData::Instance();
    const std::string skin = save.CurrentSkin();
    if (skin.empty()) return;
    const SkinsData::SkinData* record = SkinsData::Instance().Find(skin);
    if (record == nullptr) {
        eng::Debug::Log("Skins: the saved skin '" + skin + "' is not in the catalogue; cleared");
        save.SetCurrentSkin("");
    } else if (record->Slot == SkinsData::SkinSlot::Head) {
        // Replaces whatever hat was saved. The name is a local copy, so clearing the saved skin
        // next does not touch it.
        save.SetCurrentHat(skin);
        save.SetCurrentSkin("");
    }
}

void SkinController::ClearSlot(eng::Transform& slot) {
    for (eng::Transform* child : slot.Children()) {
        eng::GameObject& object = child->gameObject();
        if (!object.IsAlive()) continue;
        // The old set must give the body back before the next one hides it. A new set skips
        // renderers that are already off, so it would not record them, and the old set's late
        // destroy would then show the body through it.
        if (auto* set = object.GetComponent<SkinSetController>()) set->ReleaseBody();
        // Out of view at once: the destroy itself lands at the end of the frame.
        object.SetActive(false);
        eng::Destroy(&object);
    }
}

eng::GameObject* SkinController::Wear(const SkinsData::SkinData& record, eng::Transform& slot) {
    if (!record.Model) return nullptr;
    eng::GameObject* model = eng::Instantiate(*record.Model.asset, &slot);
    if (model == nullptr) return nullptr;
    // A zero offset keeps the position the model has in its template.
    if (record.OffsetPosition != glm::vec3(0.0f)) model->transform().SetLocalPosition(record.OffsetPosition);
    return model;
}

void SkinController::SetHat(std::string_view name) {
    wornHat_.clear();
    if (!HatSlot) {
        if (!name.empty()) eng::Debug::Log("Skins: '" + gameObject().Name() + "' has no hat slot");
        return;
    }
    // Emptied before the lookup, so an unknown name also takes the old hat off.
    ClearSlot(*HatSlot);
    if (name.empty()) return;
    const SkinsData::SkinData* record = SkinsData::Instance().Find(name);
    if (record == nullptr) {
        eng::Debug::Log("Skins: no cosmetic named '" + std::string(name) + "'; no hat worn");
        return;
    }
    if (Wear(*record, *HatSlot) == nullptr) return;
    wornHat_ = std::string(name);
    SetSkinBoosters(*record);
}

void SkinController::SetSkin(std::string_view name) {
    wornSkin_.clear();
    wornSet_ = {};
    if (!SkinSlot) {
        if (!name.empty()) eng::Debug::Log("Skins: '" + gameObject().Name() + "' has no skin slot");
        return;
    }
    eng::Transform& slot = *SkinSlot;
    ClearSlot(slot);
    if (name.empty()) return;
    const SkinsData::SkinData* record = SkinsData::Instance().Find(name);
    if (record == nullptr) {
        eng::Debug::Log("Skins: no cosmetic named '" + std::string(name) + "'; no set worn");
        return;
    }
    eng::GameObject* model = Wear(*record, slot);
    if (model == nullptr) return;
    wornSkin_ = std::string(name);
    if (auto* set = model->GetComponent<SkinSetController>()) {
        // The slot is kept as well as the hat mount, so nothing built under it counts as body. A
        // missing hat slot gives a null entry, which matches no node.
        eng::Transform* keep[] = {HatSlot.Get(), &slot};
        set->SetPlayerHips(PlayerHips.Get(), PlayerSkinMeshRenderer.Get(), keep);
        wornSet_ = eng::Ref<SkinSetController>(set);
    } else {
        eng::Debug::Log("Skins: '" + std::string(name) + "' has no SkinSetController; it does not follow");
    }
    SetSkinBoosters(*record);
}

void SkinController::SetSkinBoosters(const SkinsData::SkinData& record) {
    if (!ApplyBoosters || !record.Boost) return;
    const std::string name = record.Name();
    // Names stay in the list as long as this component lives: wearing A, then B, then A again
    // grants A once and B once.
    if (std::find(granted_.begin(), granted_.end(), name) != granted_.end()) return;
    granted_.push_back(name);
    FlowHooks::ApplyBoost(*record.Boost);
}

}  // namespace brawl
