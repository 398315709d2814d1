#pragma once
// The gameplay camera node: shakes the view on hard hits, and is the reference steering is relative to.

#include <glm/gtc/quaternion.hpp>

#include "core/ComponentSingleton.h"
#include "platform/scene/Transform.h"

namespace brawl {

class CameraController : public ComponentSingleton<CameraController> {
public:
    // Shakes the camera node's parent (on unscaled time), then waits as long again. Overlapping
    // shakes both run.
    void Shake();
    // The camera node's world rotation: what steering is relative to.
    glm::quat Rotation() const { return transform().Rotation(); }

    static void DeclareFields(eng::Fields<CameraController>& f) { DeclareSingletonFields(f); }
};

}  // namespace brawl
