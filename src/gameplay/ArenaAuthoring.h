#pragma once
// The authoring command behind `brawl --dev --generate-arena NAME`: lays out the boss points of an arena
// template on its ellipse and writes them back into the template file.

#include <string>

namespace eng {
class AssetDatabase;
}

namespace brawl {

// Rewrites templates/<name>.json (name like "gameplay/Arena1"; a "templates/" prefix and ".json" suffix
// are accepted): its root's "Point N" children and its Arena's Points become targetPointsCount fresh
// points, as Arena::Generate lays them out. The name must stay inside the assets folder. Returns "" on
// success, otherwise what is wrong (file and field).
std::string GenerateArenaTemplate(eng::AssetDatabase& assets, const std::string& name);

}  // namespace brawl
