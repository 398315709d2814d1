#include "gameplay/SwipeTutorial.h"

#include "platform/scene/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void SwipeTutorial::OnEnable() {
    eng::Transform* hand = Hand.Get();
    if (hand == nullptr) return;
    // Hidden mid-stroke, the hand would otherwise start its next showing further to the right each time.
    if (!hasRest_) {
        restX_ = hand->LocalPosition().x;
        hasRest_ = true;
    }
    glm::vec3 start = hand->LocalPosition();
    start.x = restX_;
    hand->SetLocalPosition(start);
    eng::Ref<eng::Transform> target(hand);
    eng::Tweens::Value<float>(
        *hand, [target] { return target ? target->LocalPosition().x : 0.0f; },
        [target](const float& x) {
            if (!target) return;
            glm::vec3 p = target->LocalPosition();
            p.x = x;
            target->SetLocalPosition(p);
        },
        restX_ + kSlide, kDuration)
        .SetLoops(-1, eng::Tween::LoopType::Restart)
        .SetUpdate(eng::Tween::UpdateType::Frame, true);
}

void SwipeTutorial::OnDisable() {
    if (eng::Transform* hand = Hand.Get()) eng::Tweens::KillTweensOf(*hand);
}

}  // namespace brawl
