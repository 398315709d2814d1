#pragma once
// Picks the canvas's width/height match from the screen's shape: aspect minMax.x (width / height)
// matches width, minMax.y matches height, shapes between blend.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// The canvas match by screen shape (see the top of this file).
class CanvasScalerSquad : public eng::Component {
public:
    glm::vec2 minMax{0.5f, 0.75f};  // aspect ratios mapped to 0 and 1

    void Start() override;
    // The match for a screen of this width / height.
    float MatchFor(float aspect) const;

    static void DeclareFields(eng::Fields<CanvasScalerSquad>& f) {
        f.Add("minMax", &CanvasScalerSquad::minMax);
    }
};

}  // namespace brawl
