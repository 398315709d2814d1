#pragma once
// Puts a list of materials on a renderer. Our renderers hold one material each and a prop's look is
// composed of a renderer node and the renderers below it, so a list of materials maps onto that subtree:
// entry i goes to the i-th renderer in tree order (the named renderer first).

#include <vector>

#include "platform/render/MeshRenderer.h"

namespace brawl {

// The "materials" of a composed renderer (state looks of scenery and buildings).
struct MaterialSet {
    // Empty entries and entries beyond the subtree's renderers change nothing; renderers beyond the
    // list keep what they show.
    static void Apply(eng::MeshRenderer& renderer, const std::vector<eng::MaterialRef>& materials);
};

}  // namespace brawl
