#pragma once
// Tweens of user-interface widgets and mesh blend shapes: rectangle size and anchored position, colour
// and transparency of graphics and groups, image fill, blend-shape weight. Like the node tweens, each
// is owned by the widget's object and targets the widget's node, so KillTweensOf(node) stops them.

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace eng {

class UIRect;
class UIGraphic;
class CanvasGroup;
class Image;
class BlendShapeMesh;

namespace Tweens {

Tween Size(UIRect& rect, glm::vec2 target, float duration);
Tween AnchorPos(UIRect& rect, glm::vec2 target, float duration);
Tween Colour(UIGraphic& graphic, glm::vec4 target, float duration);
Tween Fade(UIGraphic& graphic, float targetAlpha, float duration);
Tween Fade(CanvasGroup& group, float targetAlpha, float duration);
Tween Fill(Image& image, float targetAmount, float duration);
// Weight 0..100 of blend shape `index`.
Tween BlendShapeWeight(BlendShapeMesh& mesh, int index, float target, float duration);

}  // namespace Tweens
}  // namespace eng
