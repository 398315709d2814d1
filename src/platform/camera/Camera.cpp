#include "platform/camera/Camera.h"

#include "platform/scene/Engine.h"

namespace eng {

Pose Camera::GetPose() const {
    return Pose{transform().Position(), transform().Rotation()};
}

Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : engine->FindObjectsOfType<Camera>()) {
        if (best == nullptr || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace eng
