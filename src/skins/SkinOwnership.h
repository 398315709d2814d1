#pragma once
// The shared rules of owning a cosmetic: the owned names are the saved "PurchasedSkins" list, a cosmetic
// is owned when some entry equals its name exactly, and every way of gaining one (shop, power meter, set
// progress, hat keep) adds it through SetPurchasedSkins with its unlock type, which reports "skin_unlock"
// once for that grant.

#include <string>
#include <string_view>
#include <vector>

#include "services/EventsManager.h"
#include "skins/SkinsData.h"

namespace brawl::SkinOwnership {

std::vector<std::string> GetPurchasedSkins();
// Exact membership (never a substring: owning "HatRed" does not own "Hat").
bool IsSkinPurchased(std::string_view name);
// The analytics kind of a catalogue slot: a set is "fullbody", a hat or hands "head".
SkinType TypeOf(const SkinsData::SkinData& skin);
// Adds the cosmetic to the owned list and reports it; false when nothing was saved (and nothing reported).
bool SetPurchasedSkins(const SkinsData::SkinData& skin, UnlockType type);

}  // namespace brawl::SkinOwnership
