/*
 * Offers one unowned hat and dresses the hero in it. Start asks GetHat for the hat and shows its
 * model, or removes the pick-up when there is none; PickUpAction later puts that same hat on and
 * records it in GameRoot's PickedUpHat.
 */
#include "levelobjects/HatPickable.h"

#include "core/Sfx.h"
#include "gameplay/GameRoot.h"
#include "gameplay/IPlayer.h"
#include "persistence/PlayerData.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "skins/SkinController.h"
#include "skins/SkinOwnership.h"

namespace brawl {

std::optional<SkinsData::SkinData> HatPickable::GetHat() {
    const SkinsData& data = SkinsData::Instance();
    const auto& order = data.unlockHatsData;
    PlayerData& save = PlayerData::Instance();
    int index = save.CurrentPickableHat();
    // Visits each entry at most once, wrapping at the end: with 4 entries and a saved index of 2
    // the order is 2, 3, 0, 1. A saved index out of range starts at 0.
    for (std::size_t tries = 0; tries < order.size(); ++tries, ++index) {
        if (index < 0 || index >= static_cast<int>(order.size())) index = 0;
        const SkinsData::SkinData* hat = data.SkinAt(order[static_cast<std::size_t>(index)].SkinId);
        // An entry naming no hat of the catalogue is skipped: it can never be offered.
        if (hat == nullptr || hat->Slot != SkinsData::SkinSlot::Head || hat->Name().empty()) continue;
        if (SkinOwnership::IsSkinPurchased(hat->Name())) continue;
        // Saving the index makes the next search start at this hat, so it is offered again until
        // it is owned.
        save.SetCurrentPickableHat(index);
        return *hat;
    }
    eng::Debug::Log("Can't find available hat");
    return std::nullopt;
}

void HatPickable::Start() {
    current_ = GetHat();
    if (!current_) {
        DestroyObject();
        return;
    }
    eng::Transform* parent = container ? container.Get() : &transform();
    if (current_->Model) {
        if (eng::GameObject* model = eng::Instantiate(*current_->Model.asset, parent))
            model->transform().SetLocalPosition(current_->CenterOffset);
    }
}

void HatPickable::PickUpAction() {
    if (!current_) return;
    GameRoot* root = GameRoot::TryInstance();
    IPlayer* hero = root != nullptr ? root->Player() : nullptr;
    SkinController* skins = hero != nullptr ? hero->Skins() : nullptr;
    if (skins == nullptr) {
        eng::Debug::LogError("HatPickable: no hero with a dresser to wear " + current_->Name());
        return;
    }
    skins->SetHat(current_->Name());
    // The root cannot be null here, because skins was reached through it.
    root->PickedUpHat = *current_;
    if (headPuf && skins->HatSlot) eng::Instantiate(*headPuf.asset, skins->HatSlot.Get());
    Sfx::Play("pickup", 0.8f);
}

}  // namespace brawl
