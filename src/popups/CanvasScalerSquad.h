#pragma once
// Picks the canvas's width/height match from the screen's shape: aspect minMax.x (width / height)
// matches width, minMax.y matches height, shapes between blend. Picked at start and again whenever the
// screen changes (a resized window), or a canvas matched for portrait would keep its match on a landscape
// window and lose its bottom buttons below the screen.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// The canvas match by screen shape (see the top of this file).
class CanvasScalerSquad : public eng::Component {
public:
    glm::vec2 minMax{0.5f, 0.75f};  // aspect ratios mapped to 0 and 1

    void Start() override;
    void Update() override;
    // The match for a screen of this width / height.
    float MatchFor(float aspect) const;

    static void DeclareFields(eng::Fields<CanvasScalerSquad>& f) {
        f.Add("minMax", &CanvasScalerSquad::minMax);
    }

private:
    // Sets the match for the screen of this frame when it differs from the one last matched.
    void Follow();
    glm::vec2 matched_{0.0f};
};

}  // namespace brawl
