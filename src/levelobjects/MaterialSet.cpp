/*
 * Pairs a list of materials with a renderer and its descendants by position.
 */
#include "levelobjects/MaterialSet.h"

namespace brawl {

void MaterialSet::Apply(eng::MeshRenderer& renderer, const std::vector<eng::MaterialRef>& materials) {
    std::vector<eng::MeshRenderer*> slots{&renderer};
    std::vector<eng::MeshRenderer*> below;
    renderer.gameObject().GetComponentsInChildren<eng::MeshRenderer>(below, true);
    for (eng::MeshRenderer* r : below) {
        // The search can return the starting renderer too; it already holds slot 0, and a second
        // entry would shift the later materials.
        if (r != &renderer) slots.push_back(r);
    }
    const std::size_t count = std::min(slots.size(), materials.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (materials[i]) slots[i]->SetSharedMaterial(materials[i]);
    }
}

}  // namespace brawl
