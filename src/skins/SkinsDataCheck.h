#pragma once
// What the asset check refuses in a cosmetics catalogue that reads well but cannot work in play: an
// unlock list naming an id outside the catalogue or a cosmetic of the wrong slot (a hat where sets are
// earned), a set whose model has no SkinSetController on its root (it would stand still at the world's
// origin), and two records with one model (the name is the identity in saves: both would be owned at
// once).

#include <string>

#include "skins/SkinsData.h"

namespace brawl {

// The first such problem as "at /<field path>: <what>", or "" when there is none.
std::string CatalogueProblem(const SkinsData& catalogue);

}  // namespace brawl
