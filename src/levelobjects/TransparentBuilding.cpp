/*
 * Remembers the requested look, even without a renderer, and applies the matching material list
 * when there is one.
 */
#include "levelobjects/TransparentBuilding.h"

#include "levelobjects/MaterialSet.h"

namespace brawl {

void TransparentBuilding::Switch(bool transparent) {
    transparent_ = transparent;
    if (eng::MeshRenderer* r = Renderer.Get())
        MaterialSet::Apply(*r, transparent ? TransparentMats : NormalMats);
}

}  // namespace brawl
