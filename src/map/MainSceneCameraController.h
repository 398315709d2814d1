#pragma once
// The map's follow camera: eases towards the hero plus a fixed offset after every frame's moves, and
// jumps there at once when the hero is placed.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace brawl {

// The map camera (see the top of this file).
class MainSceneCameraController : public eng::Component {
public:
    eng::Ref<eng::Transform> target;  // the hero
    float smoothSpeed = 0.125f;       // share of the remaining distance covered per frame, default 0.125
    glm::vec3 offset{0.0f};           // camera position relative to the target, scene units

    // Puts the camera at the target plus offset at once.
    void Reset();
    void LateUpdate() override;

    static void DeclareFields(eng::Fields<MainSceneCameraController>& f) {
        f.Add("target", &MainSceneCameraController::target)
            .Add("smoothSpeed", &MainSceneCameraController::smoothSpeed)
            .Range(0, 1)
            .Add("offset", &MainSceneCameraController::offset);
    }
};

}  // namespace brawl
