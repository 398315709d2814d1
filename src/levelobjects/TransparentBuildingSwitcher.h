#pragma once
// Sits on the camera side of the view and, every frame, makes the buildings between it and the hero
// see-through; the ones no longer in the way turn opaque again.

#include <vector>

#include "levelobjects/TransparentBuilding.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Switches the buildings that hide the hero (see the top of this file).
class TransparentBuildingSwitcher : public eng::Component {
public:
    // How far past the hero the look-through ray reaches, as a multiple of the distance to the hero.
    static constexpr float RayReach = 1.5f;

    std::vector<eng::Ref<TransparentBuilding>> switchedBuildings;  // see-through now (run-time)

    void Update() override;

    static void DeclareFields(eng::Fields<TransparentBuildingSwitcher>&) {}
};

}  // namespace brawl
