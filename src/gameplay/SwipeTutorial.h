#pragma once
// The hand of the swipe hint: slides right and starts over, on unscaled time so it keeps moving while
// the tutorial has stopped the world.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// Animates the hand of the swipe hint while enabled.
class SwipeTutorial : public eng::Component {
public:
    static constexpr float kSlide = 300.0f;   // screen units to the right per stroke
    static constexpr float kDuration = 0.5f;  // seconds per stroke (unscaled)

    // The hand picture. Seam: the UI rectangle widget is not built yet; the node's local X stands for
    // the rectangle's horizontal anchored position.
    eng::Ref<eng::Transform> Hand;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(eng::Fields<SwipeTutorial>& f) { f.Add("Hand", &SwipeTutorial::Hand); }

private:
    bool hasRest_ = false;
    float restX_ = 0.0f;  // where the hand was when first shown
};

}  // namespace brawl
