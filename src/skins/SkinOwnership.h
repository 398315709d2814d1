#pragma once
// The shared rules of owning a cosmetic: the owned names are the saved "PurchasedSkins" list, a cosmetic
// is owned when some entry equals its name exactly, and every way of gaining one (shop, power meter, set
// progress, hat keep) adds it through SetPurchasedSkins with its unlock type and reports "skin_unlock".

#include <string>
#include <string_view>
#include <vector>

#include "skins/SkinsData.h"

namespace brawl::SkinOwnership {

// How a cosmetic was gained, as reported to analytics.
enum class UnlockType { coins, ads, ingame, hat_keep, powermeter };

std::vector<std::string> GetPurchasedSkins();
// Exact membership (never a substring: owning "HatRed" does not own "Hat").
bool IsSkinPurchased(std::string_view name);
// Adds the cosmetic to the owned list and reports it; false when nothing was saved.
bool SetPurchasedSkins(const SkinsData::SkinData& skin, UnlockType type);

}  // namespace brawl::SkinOwnership
