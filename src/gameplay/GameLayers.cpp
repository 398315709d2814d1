/*
 * Holds one fixed list of layer names and passes that same list to the engine.
 */
#include "gameplay/GameLayers.h"

#include "platform/scene/Layers.h"

namespace brawl {

const std::vector<std::string>& GameLayers() {
    static const std::vector<std::string> names{"Default", "Ground", "Boss"};
    return names;
}

void RegisterGameLayers() {
    eng::Layers::SetNames(GameLayers());
}

}  // namespace brawl
