#pragma once
// The hand of the swipe hint: slides right and starts over, on unscaled time so it keeps moving while
// the tutorial has stopped the world. A UI node is placed by its rectangle, so the stroke moves the
// rectangle's anchored position.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// Animates the hand of the swipe hint while enabled.
class SwipeTutorial : public eng::Component {
public:
    static constexpr float kSlide = 300.0f;   // canvas units to the right per stroke
    static constexpr float kDuration = 0.5f;  // seconds per stroke (unscaled)

    // The hand picture's node; it needs a UIRect (without one the hand stays put and a line says so).
    eng::Ref<eng::Transform> Hand;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(eng::Fields<SwipeTutorial>& f) { f.Add("Hand", &SwipeTutorial::Hand); }

private:
    bool hasRest_ = false;
    glm::vec2 rest_{0.0f};  // where the hand was when first shown
};

}  // namespace brawl
