/*
 * Keeps at most one model and one spin alive: Show clears the old pair before building the next.
 * Disabling stops the spin but leaves the model, and only another Show starts it again.
 */
#include "skins/ItemRenderer.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void ItemRenderer::Show(const eng::TemplateRef<>& model, glm::vec3 offset) {
    Clear();
    eng::Transform* parent = container ? container.Get() : &transform();
    if (model) {
        if (eng::GameObject* object = eng::Instantiate(model, parent)) {
            object->transform().SetLocalPosition(offset);
            shown_ = eng::Ref<eng::GameObject>(object);
        }
    }
    if (rotator) {
        // Each loop adds 180 degrees to where the last ended; at 90 degrees per second that takes
        // 2 s. Linear easing avoids a slowdown at the joins.
        rotateTween =
            eng::Tweens::RotateLocalEuler(*rotator, glm::vec3(0.0f, 180.0f, 0.0f), rotationHalfSpeed)
                .SetSpeedBased()
                .SetRelative()
                .SetEase(eng::Tween::Ease::Linear)
                .SetLoops(-1, eng::Tween::LoopType::Incremental)
                .SetUpdate(eng::Tween::UpdateType::Frame, true);
    }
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
