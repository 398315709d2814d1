#pragma once
// How a cosmetic was gained and which kind it is, by the names analytics reports them with. They live
// beside the ownership rules because every grant names them; the event catalogue sends their member names.

#include "platform/base/EnumNames.h"

namespace brawl {

// The kind of cosmetic: a full-body set, or a hat (hands count as head wear).
BRAWL_ENUM(SkinType, fullbody, head);
// How it was won: the shop's ad and coin roulettes, a coin purchase, the power meter, the hat keep window,
// or the set progress of won levels.
BRAWL_ENUM(UnlockType, random_ads, coins, random_coins, powermeter, hat_keep, ingame);

}  // namespace brawl
