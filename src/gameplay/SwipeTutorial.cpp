/*
 * Loops a hand picture through a rightward stroke, beginning when the component is enabled. The
 * first enabling records the hand's resting place, and later ones start from that same spot.
 */
#include "gameplay/SwipeTutorial.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/UIRect.h"

namespace brawl {

void SwipeTutorial::OnEnable() {
    eng::Transform* hand = Hand.Get();
    if (hand == nullptr) return;
    eng::UIRect* rect = hand->gameObject().GetComponent<eng::UIRect>();
    if (rect == nullptr) {
        eng::Debug::LogError("SwipeTutorial '" + gameObject().Name() + "': Hand '" +
                             hand->gameObject().Name() + "' has no UIRect; the hint's hand will not move");
        return;
    }
    // Hidden mid-stroke, the hand would otherwise start its next showing further to the right each time.
    if (!hasRest_) {
        rest_ = rect->AnchoredPosition();
        hasRest_ = true;
    }
    rect->SetAnchoredPosition(rest_);
    // With a rest x of 100 the hand glides to 400 in half a second, then jumps back; -1 repeats
    // this without end, and the final true selects unscaled time.
    eng::Tweens::AnchorPos(*rect, rest_ + glm::vec2(kSlide, 0.0f), kDuration)
        .SetLoops(-1, eng::Tween::LoopType::Restart)
        .SetUpdate(eng::Tween::UpdateType::Frame, true);
}

void SwipeTutorial::OnDisable() {
    if (eng::Transform* hand = Hand.Get()) eng::Tweens::KillTweensOf(*hand);
}

}  // namespace brawl
