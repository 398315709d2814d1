/*
 * Reads and extends the save's list of owned cosmetics. Nothing is cached here, so each check asks
 * the save again.
 */
#include "skins/SkinOwnership.h"

#include <algorithm>

#include "persistence/PlayerData.h"
#include "platform/base/Log.h"

namespace brawl::SkinOwnership {

std::vector<std::string> GetPurchasedSkins() {
    return PlayerData::Instance().GetPurchasedSkins();
}

bool IsSkinPurchased(std::string_view name) {
    // Refused before the search, so even an empty entry in the list would not count as owned.
    if (name.empty()) return false;
    const std::vector<std::string> owned = GetPurchasedSkins();
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}

SkinType TypeOf(const SkinsData::SkinData& skin) {
    return skin.Slot == SkinsData::SkinSlot::Set ? SkinType::fullbody : SkinType::head;
}

bool SetPurchasedSkins(const SkinsData::SkinData& skin, UnlockType type) {
    const std::string name = skin.Name();
    if (name.empty()) {
        eng::Debug::LogError("SetPurchasedSkins: the cosmetic names no model; nothing saved");
        return false;
    }
    // The save comes first: when it returns false, no unlock event is sent.
    if (!PlayerData::Instance().SetPurchasedSkins(name)) return false;
    EventsManager::Instance().SkinUnlock(TypeOf(skin), name, type);
    return true;
}

}  // namespace brawl::SkinOwnership
