#pragma once
// Scenery that turns see-through while it stands between the camera and the hero, so the hero is never
// lost behind a building.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace brawl {

// The two looks of a building that can hide the hero.
class TransparentBuilding : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> Renderer;           // the building's renderer; default none
    std::vector<eng::MaterialRef> NormalMats;       // the opaque look, default none
    std::vector<eng::MaterialRef> TransparentMats;  // the see-through look, default none

    // true: the see-through look; false: the opaque one.
    void Switch(bool transparent);
    bool IsTransparent() const { return transparent_; }

    static void DeclareFields(eng::Fields<TransparentBuilding>& f) {
        f.Add("Renderer", &TransparentBuilding::Renderer)
            .Add("NormalMats", &TransparentBuilding::NormalMats)
            .Add("TransparentMats", &TransparentBuilding::TransparentMats);
    }

private:
    bool transparent_ = false;
};

}  // namespace brawl
