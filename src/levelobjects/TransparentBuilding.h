#pragma once
// Scenery that turns see-through while it stands between the camera and the hero, so the hero is never
// lost behind a building.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace brawl {

// The two looks of a building that can hide the hero. With a Renderer set, the two material lists are
// its looks. Without one (a tree, a snowman: a model of several primitive meshes, each with its own
// colour), every renderer under the node turns see-through in its own colour at Opacity, and back.
// The switcher finds it by a ray from the camera, so its node carries a collider (a trigger will do).
class TransparentBuilding : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> Renderer;           // the building's renderer; default none
    std::vector<eng::MaterialRef> NormalMats;       // the opaque look, default none
    std::vector<eng::MaterialRef> TransparentMats;  // the see-through look, default none
    float Opacity = 0.35f;                          // without a Renderer: alpha of the see-through look

    // true: the see-through look; false: the opaque one.
    void Switch(bool transparent);
    bool IsTransparent() const { return transparent_; }

    static void DeclareFields(eng::Fields<TransparentBuilding>& f) {
        f.Add("Renderer", &TransparentBuilding::Renderer)
            .Add("NormalMats", &TransparentBuilding::NormalMats)
            .Add("TransparentMats", &TransparentBuilding::TransparentMats)
            .Add("Opacity", &TransparentBuilding::Opacity)
            .Range(0.0f, 1.0f);
    }

private:
    void SwitchModel(bool transparent);
    bool transparent_ = false;
    // The model's renderers and the looks they had before turning see-through.
    struct Saved {
        eng::Ref<eng::MeshRenderer> renderer;
        eng::MaterialSettings material;
        eng::MaterialRef shared;
    };
    std::vector<Saved> saved_;
};

}  // namespace brawl
