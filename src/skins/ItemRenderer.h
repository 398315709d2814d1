#pragma once
// Shows one cosmetic alone, spinning (a won hat or set in a window): the model is built under
// `container` and `rotator` turns about the up axis on unscaled time, so it keeps turning while the game
// is paused under the window. SkinRenderer shows a set on a whole character instead.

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

    virtual ~ItemRenderer() = default;
    // Builds `model` at `offset` in the container (replacing what was shown), its scale multiplied by
    // `scaleMultiplier`, shows this renderer and spins it.
    virtual void Show(const eng::TemplateRef<>& model, glm::vec3 offset, float scaleMultiplier = 1.0f);
    // Spins the rotator about the up axis without end.
    void StartRotator();
    // Stops the spin and turns the rotator back to no rotation.
    void StopRotator();
    // Stops the spin and hides this renderer.
    void Hide();
    // Removes the shown model and stops the spin.
    void Clear();
    void OnDisable() override;

    static void DeclareFields(eng::Fields<ItemRenderer>& f) { DeclareItemFields(f); }

protected:
    template <class T>
    static void DeclareItemFields(eng::Fields<T>& f) {
        f.template Add<eng::Ref<eng::Transform>>("container", &T::container)
            .template Add<eng::Ref<eng::Transform>>("rotator", &T::rotator)
            .template Add<float>("rotationHalfSpeed", &T::rotationHalfSpeed);
    }

private:
    eng::Ref<eng::GameObject> shown_;
    eng::Tween rotateTween;
};

}  // namespace brawl
