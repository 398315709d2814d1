#pragma once
// The spinning preview of a heavy weapon on the weapon offer: the offered weapon's model is built under
// `container`, which turns without end on real time (the game is paused behind the offer). The preview
// stands `viewDistance` in front of the main camera, where the offer leaves the screen clear for it.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "weapons/RWKiller.h"

namespace brawl {

// The weapon preview (see the top of this file).
class RwKillerRenderer : public eng::Component {
public:
    using RwKillerType = IRwKiller::RwKillerType;

    // The preview model of one weapon.
    struct RendererData {
        RwKillerType Type = RwKillerType::RocketGun;
        eng::TemplateRef<> Model;
        static void DeclareFields(eng::Fields<RendererData>& f) {
            f.Add("Type", &RendererData::Type).Add("Model", &RendererData::Model);
        }
    };

    eng::Ref<eng::Transform> container;  // parent of the shown model, the node that spins
    std::vector<RendererData> renderers;
    float rotationHalfSpeed = 90.0f;  // degrees per second, default 90
    float viewDistance = 6.0f;        // units in front of the main camera, default 6
    glm::vec3 viewOffset{0.0f};       // units in the camera's axes (right, up, forward), default 0

    // Shows the weapon of `type` spinning; with no model for it, logs that and shows nothing.
    void Show(RwKillerType type);
    // Hides the preview and stops the spin.
    void Hide();
    // The model shown now, or null.
    eng::GameObject* Shown() const { return shown_.Get(); }

    void LateUpdate() override;

    static void DeclareFields(eng::Fields<RwKillerRenderer>& f) {
        f.Add("container", &RwKillerRenderer::container)
            .Add("renderers", &RwKillerRenderer::renderers)
            .Add("rotationHalfSpeed", &RwKillerRenderer::rotationHalfSpeed)
            .Add("viewDistance", &RwKillerRenderer::viewDistance)
            .Add("viewOffset", &RwKillerRenderer::viewOffset);
    }

private:
    void PlaceInView();

    eng::Tween spin_;
    eng::Ref<eng::GameObject> shown_;
};

}  // namespace brawl
