/*
 * Answers ownership questions from the list kept by PlayerData and adds new names to it. Nothing
 * is cached here, so a lookup sees the list as PlayerData returns it at that moment.
 */
#include "skins/SkinOwnership.h"

#include <algorithm>

#include "persistence/PlayerData.h"
#include "platform/base/Log.h"

namespace brawl::SkinOwnership {
namespace {

const char* TypeName(UnlockType type) {
    switch (type) {
        case UnlockType::coins:
            return "coins";
        case UnlockType::ads:
            return "ads";
        case UnlockType::ingame:
            return "ingame";
        case UnlockType::hat_keep:
            return "hat_keep";
        case UnlockType::powermeter:
            return "powermeter";
    }
    // Reached only by a value outside the enum, since the cases above cover its five names.
    return "ingame";
}

}  // namespace

std::vector<std::string> GetPurchasedSkins() {
    return PlayerData::Instance().GetPurchasedSkins();
}

bool IsSkinPurchased(std::string_view name) {
    // A record without a model has an empty name, which must not count as owned even if the list
    // held an empty entry.
    if (name.empty()) return false;
    const std::vector<std::string> owned = GetPurchasedSkins();
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}

bool SetPurchasedSkins(const SkinsData::SkinData& skin, UnlockType type) {
    const std::string name = skin.Name();
    if (name.empty()) {
        eng::Debug::LogError("SetPurchasedSkins: the cosmetic names no model; nothing saved");
        return false;
    }
    // A refused save ends here, so the unlock line is logged only after a successful one.
    if (!PlayerData::Instance().SetPurchasedSkins(name)) return false;
    // Seam: EventsManager (analytics) reports "skin_unlock"; until it lands only the log line is written.
    eng::Debug::Log(std::string("skin unlocked: ") + name + " (" + TypeName(type) + ")");
    return true;
}

}  // namespace brawl::SkinOwnership
