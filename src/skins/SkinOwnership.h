#pragma once
// The shared rules of owning a cosmetic: the owned names are the saved "PurchasedSkins" list, a cosmetic
// is owned when some entry equals its name exactly, and every way of gaining one (shop, power meter, set
// progress, hat keep) adds it through SetPurchasedSkins with its unlock type, which reports "skin_unlock"
// once for that grant.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/RunContext.h"
#include "skins/SkinUnlockType.h"
#include "skins/SkinsData.h"

namespace brawl::SkinOwnership {

// Where a grant is reported: analytics sits above the skins, so the run installs this (the services do,
// with EventsManager::SkinUnlock). Without it a grant is only logged.
using UnlockReporter = std::function<void(SkinType type, const std::string& skinName, UnlockType unlockType)>;
inline eng::PerRun<UnlockReporter, struct UnlockReporterTag> reportUnlock;

std::vector<std::string> GetPurchasedSkins();
// Exact membership (never a substring: owning "HatRed" does not own "Hat").
bool IsSkinPurchased(std::string_view name);
// The analytics kind of a catalogue slot: a set is "fullbody", a hat or hands "head".
SkinType TypeOf(const SkinsData::SkinData& skin);
// Adds the cosmetic to the owned list and reports it; false when nothing was saved (and nothing reported).
bool SetPurchasedSkins(const SkinsData::SkinData& skin, UnlockType type);

}  // namespace brawl::SkinOwnership
