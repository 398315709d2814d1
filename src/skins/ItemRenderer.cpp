/*
 * Builds one model under the container and keeps the rotator turning. Show removes the last model
 * first, then builds, places and scales the new one, activates the renderer and starts the spin.
 * One tween handle serves the whole class: starting, hiding, clearing and disabling all kill it
 * first, so two spins never run together.
 */
#include "skins/ItemRenderer.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void ItemRenderer::Show(const eng::TemplateRef<>& model, glm::vec3 offset, float scaleMultiplier) {
    Clear();
    eng::Transform* parent = container ? container.Get() : &transform();
    // Whatever a container held before (a model put there by hand or by an earlier window) goes too; the
    // renderer's own children (its rotator) stay.
    if (container) {
        for (eng::Transform* child : parent->Children()) {
            if (!child->gameObject().IsAlive()) continue;
            child->gameObject().SetActive(false);
            eng::Destroy(&child->gameObject());
        }
    }
    if (model) {
        if (eng::GameObject* object = eng::Instantiate(model, parent)) {
            object->transform().SetLocalPosition(offset);
            // Multiplies the scale the model came with: a local scale of 2 and a multiplier of 1.5
            // give 3.
            object->transform().SetLocalScale(object->transform().LocalScale() * scaleMultiplier);
            shown_ = eng::Ref<eng::GameObject>(object);
        }
    }
    gameObject().SetActive(true);
    StartRotator();
}

void ItemRenderer::StartRotator() {
    rotateTween.Kill();
    if (!rotator) return;
    // With a speed of 90, the 180 degree step takes 2 seconds. Incremental loops start each step
    // where the last one ended, so the turn goes on without snapping back.
    rotateTween = eng::Tweens::RotateLocalEuler(*rotator, glm::vec3(0.0f, 180.0f, 0.0f), rotationHalfSpeed)
                      .SetSpeedBased()
                      .SetRelative()
                      .SetEase(eng::Tween::Ease::Linear)
                      .SetLoops(-1, eng::Tween::LoopType::Incremental)
                      .SetUpdate(eng::Tween::UpdateType::Frame, true);
}

void ItemRenderer::StopRotator() {
    rotateTween.Kill();
    if (eng::Transform* r = rotator.Get()) r->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ItemRenderer::Hide() {
    rotateTween.Kill();
    gameObject().SetActive(false);
}

void ItemRenderer::Clear() {
    rotateTween.Kill();
    if (shown_) eng::Destroy(shown_.Get());
    shown_ = {};
}

void ItemRenderer::OnDisable() {
    rotateTween.Kill();
}

}  // namespace brawl
