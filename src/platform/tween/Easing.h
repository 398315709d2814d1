#pragma once
// The easing equations behind Tween::Ease: progress 0..1 in, eased progress out (Back and Elastic overshoot).

#include "platform/tween/Tween.h"

namespace eng {

class Easing {
public:
    // t is clamped to 0..1; every ease gives 0 at 0 and 1 at 1.
    static float Evaluate(Tween::Ease ease, float t);
};

}  // namespace eng
