#include "levelobjects/TransparentBuildingSwitcher.h"

#include <algorithm>

#include "gameplay/GameRoot.h"
#include "platform/physics/Physics.h"

namespace brawl {

void TransparentBuildingSwitcher::Update() {
    std::vector<eng::Physics::RaycastHit> hits;
    GameRoot* root = GameRoot::TryInstance();
    if (IPlayer* player = root != nullptr ? root->Player() : nullptr) {
        const glm::vec3 from = transform().Position();
        const glm::vec3 toPlayer = player->transform().Position() - from;
        const float distance = glm::length(toPlayer);
        if (distance > 0.0f)
            hits = eng::Physics::RaycastAll(from, toPlayer / distance, distance * RayReach,
                                            eng::Physics::AllLayers, true);
    }
    for (const eng::Ref<TransparentBuilding>& building : switchedBuildings) {
        if (building) building->Switch(false);
    }
    switchedBuildings.clear();
    // Scenery is found by its own colliders, solid or trigger (a tree is walked through, not around).
    for (const eng::Physics::RaycastHit& hit : hits) {
        eng::GameObject* object = hit.gameObject();
        TransparentBuilding* building =
            object != nullptr ? object->GetComponent<TransparentBuilding>() : nullptr;
        if (building == nullptr) continue;
        const eng::Ref<TransparentBuilding> ref(building);
        // A building with several colliders is hit once per collider; it is one building.
        if (std::find(switchedBuildings.begin(), switchedBuildings.end(), ref) != switchedBuildings.end())
            continue;
        building->Switch(true);
        switchedBuildings.push_back(ref);
    }
}

}  // namespace brawl
