#pragma once
// A worn full-body skin as the hero's death uses it: the skin follows the ragdoll instead of the hero.
//
// Seam: SkinSetController (a full-body skin) is not built yet. The real SkinSetController derives from
// SkinSetControllerSeam (or the seam becomes an alias of it).

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace brawl {

// A full-body skin that can be moved onto another skeleton.
class SkinSetControllerSeam : public eng::Component {
public:
    // Makes the skin follow `hips` (a ragdoll's root bone) and draw over `mesh` with `material`.
    virtual void SetPlayerHips(eng::Transform* hips, eng::MeshRenderer* mesh,
                               const eng::MaterialRef& material) = 0;
};

}  // namespace brawl
