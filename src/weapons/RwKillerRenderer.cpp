/*
 * Swaps the previewed model and keeps it in front of the camera. Show clears the container, builds
 * the first matching model under it and starts an endless spin, while LateUpdate moves this node
 * with the camera. The spin turns the container and the placement turns this node, so neither
 * overwrites the other.
 */
#include "weapons/RwKillerRenderer.h"

#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void RwKillerRenderer::Show(RwKillerType type) {
    spin_.Kill();
    eng::Transform* holder = container.Get();
    if (holder != nullptr) {
        while (holder->ChildCount() > 0) {
            eng::Transform* child = holder->GetChild(holder->ChildCount() - 1);
            // Detaching is what lowers ChildCount, so the loop ends even if destruction happens
            // later.
            child->SetParent(nullptr, false);
            eng::Destroy(&child->gameObject());
        }
        // The spin is relative and may have stopped at any angle, so each model starts from zero.
        holder->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    shown_.Reset();
    const RendererData* entry = nullptr;
    for (const RendererData& r : renderers) {
        // An entry without a model is passed over, letting a later one of the same type serve.
        if (r.Type == type && r.Model) {
            entry = &r;
            break;
        }
    }
    if (entry == nullptr || holder == nullptr) {
        eng::Debug::LogError("RwKillerRenderer: no preview model for " + std::string(eng::EnumName(type)) +
                             " on " + gameObject().Name() + "; nothing is shown");
        gameObject().SetActive(false);
        return;
    }
    eng::GameObject* model = eng::Instantiate(*entry->Model.asset, holder);
    if (model != nullptr) {
        model->transform().SetLocalPosition(glm::vec3(0.0f));
        shown_ = model;
    }
    gameObject().SetActive(true);
    PlaceInView();
    // The speed is in degrees per second, so 180 degrees at 90 takes two seconds. Each loop
    // continues from the last one's end (180, 360, 540), which avoids a jump back.
    spin_ = eng::Tweens::RotateLocalEuler(*holder, glm::vec3(0.0f, 180.0f, 0.0f), rotationHalfSpeed)
                .SetSpeedBased()
                .SetRelative()
                .SetEase(eng::Tween::Ease::Linear)
                .SetLoops(-1, eng::Tween::LoopType::Incremental)
                .SetUpdate(eng::Tween::UpdateType::Frame, true);
}

void RwKillerRenderer::Hide() {
    spin_.Kill();
    gameObject().SetActive(false);
}

void RwKillerRenderer::LateUpdate() {
    PlaceInView();
}

void RwKillerRenderer::PlaceInView() {
    eng::Camera* view = eng::Camera::Main();
    if (view == nullptr) return;
    const eng::Transform& eye = view->transform();
    // With viewDistance 6 and viewOffset (1, -0.5, 2) the preview stands 8 units ahead, 1 right
    // and 0.5 down.
    const glm::vec3 at = eye.Position() + eye.Forward() * (viewDistance + viewOffset.z) +
                         eye.Right() * viewOffset.x + eye.Up() * viewOffset.y;
    transform().SetPosition(at);
    transform().SetRotation(eye.Rotation());
}

}  // namespace brawl
