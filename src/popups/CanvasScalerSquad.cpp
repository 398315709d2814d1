/*
 * Feeds the screen's aspect through MatchFor into the canvas, redoing it only when the screen size
 * changes.
 */
#include "popups/CanvasScalerSquad.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace brawl {

float CanvasScalerSquad::MatchFor(float aspect) const {
    const float span = minMax.y - minMax.x;
    if (span == 0.0f) return aspect >= minMax.y ? 1.0f : 0.0f;
    // With minMax 0.5 to 0.75, an aspect of 0.625 gives 0.5; a wide 1.6 is clamped to 1.
    return std::clamp((aspect - minMax.x) / span, 0.0f, 1.0f);
}

void CanvasScalerSquad::Start() {
    Follow();
}

void CanvasScalerSquad::Update() {
    Follow();
}

void CanvasScalerSquad::Follow() {
    auto* canvas = GetComponent<eng::Canvas>();
    if (canvas == nullptr) return;
    const glm::vec2 screen = eng::Canvas::ScreenSize();
    if (screen.y <= 0.0f || screen == matched_) return;
    matched_ = screen;
    canvas->SetMatchWidthOrHeight(MatchFor(screen.x / screen.y));
}

}  // namespace brawl
