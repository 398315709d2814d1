/*
 * Switches a building between its looks, either by swapping material lists on one renderer or by
 * fading each renderer of a model and restoring it from saved_.
 */
#include "levelobjects/TransparentBuilding.h"

#include "levelobjects/MaterialSet.h"

namespace brawl {

void TransparentBuilding::Switch(bool transparent) {
    if (!Renderer) {
        SwitchModel(transparent);
        return;
    }
    transparent_ = transparent;
    if (eng::MeshRenderer* r = Renderer.Get())
        MaterialSet::Apply(*r, transparent ? TransparentMats : NormalMats);
}

void TransparentBuilding::SwitchModel(bool transparent) {
    // Repeating a switch must do nothing: a second fade would save the faded looks as the ones to
    // restore and multiply alpha again, from 0.35 to 0.1225.
    if (transparent == transparent_) return;
    transparent_ = transparent;
    if (!transparent) {
        for (const Saved& s : saved_) {
            eng::MeshRenderer* r = s.renderer.Get();
            if (r == nullptr) continue;
            r->SetMaterial(s.material);
            if (s.shared) r->SetSharedMaterial(s.shared);
        }
        saved_.clear();
        return;
    }
    std::vector<eng::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    for (eng::MeshRenderer* r : renderers) {
        saved_.push_back({eng::Ref<eng::MeshRenderer>(r), r->material, r->sharedMaterial});
        eng::MaterialSettings look = r->CurrentMaterial();
        look.transparent = true;
        // Scales the alpha instead of replacing it, so a part already at 0.5 goes to 0.175 and
        // stays fainter than the rest.
        look.colour.w *= Opacity;
        r->SetMaterial(look);
    }
}

}  // namespace brawl
