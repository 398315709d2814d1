#pragma once
// The physics and scene layers this game's data and code address by name ("Ground" under the hero,
// the "Boss" its attacks are aimed at). The engine's table starts with "Default" only; the game puts
// its names in when its types are registered.

#include <string>
#include <vector>

namespace brawl {

// Layer i is named GameLayers()[i].
const std::vector<std::string>& GameLayers();
// Installs the game's layer names in the engine's table.
void RegisterGameLayers();

}  // namespace brawl
