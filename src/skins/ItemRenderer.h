#pragma once
// Shows one cosmetic alone, spinning (a won hat or set in a window): the model is built under
// `container` and `rotator` turns about the up axis.

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// One item shown spinning (see the top of this file).
class ItemRenderer : public eng::Component {
public:
    eng::Ref<eng::Transform> container;  // parent of the shown model
    eng::Ref<eng::Transform> rotator;    // the node that spins
    float rotationHalfSpeed = 90.0f;     // degrees per second for each half turn, default 90

    // Builds `model` at `offset` in the container (replacing what was shown) and spins it.
    void Show(const eng::TemplateRef<>& model, glm::vec3 offset);
    void Clear();
    void OnDisable() override;

    static void DeclareFields(eng::Fields<ItemRenderer>& f) {
        f.Add("container", &ItemRenderer::container)
            .Add("rotator", &ItemRenderer::rotator)
            .Add("rotationHalfSpeed", &ItemRenderer::rotationHalfSpeed);
    }

private:
    eng::Ref<eng::GameObject> shown_;
    eng::Tween rotateTween;
};

}  // namespace brawl
