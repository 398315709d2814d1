/*
 * Runs a pick-up as a chain: the kind's action, the effect, a shrink tween, a wait, then a grow
 * tween whose completion makes the item takeable again. PickUp refuses while isUsed or cycling_ is
 * set; cycling_ lasts one round, isUsed is final.
 */
#include "gameplay/PickableObject.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

namespace {
constexpr float kShrinkSeconds = 0.35f;
constexpr float kHiddenUntil = 0.5f;  // seconds after the pick-up
constexpr float kGrowSeconds = 0.35f;
}  // namespace

void PickableObject::PickUp() {
    if (isUsed || cycling_ || !CanPickUp()) return;
    PickUpAction();
    if (isUsed) return;  // the action ended the item itself
    // Recorded on the first pick-up only, at full size, so later rounds grow back to the same
    // scale.
    if (!defaultScale) defaultScale = transform().LocalScale();
    // Fixed before the shrink starts, so the wait counts from the pick-up: at normal time scale a
    // 0.35 s shrink leaves about 0.15 s hidden.
    const float reappearAt = eng::Time::TimeSinceStart() + kHiddenUntil;
    if (PickUpVfx)
        eng::Instantiate(*PickUpVfx.asset, transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (isDestroyAfterPickUp) {
        DestroyObject();
        return;
    }
    cycling_ = true;
    eng::Ref<PickableObject> self(this);
    tween = eng::Tweens::Scale(transform(), glm::vec3(0.0f), kShrinkSeconds)
                .SetUpdate(eng::Tween::UpdateType::Frame, true)
                .OnComplete([self, reappearAt] {
                    if (PickableObject* item = self.Get()) item->StartRoutine(item->GrowBack(reappearAt));
                });
}

eng::Co PickableObject::GrowBack(float reappearAt) {
    // The routine ends with the item's object, so a destroyed item never grows back.
    auto reappeared = [reappearAt] { return eng::Time::TimeSinceStart() >= reappearAt; };
    co_await eng::Wait::Until(reappeared);
    if (isUsed) co_return;
    tween = eng::Tweens::Scale(transform(), defaultScale.value_or(glm::vec3(1.0f)), kGrowSeconds)
                .OnComplete([self = eng::Ref<PickableObject>(this)] {
                    if (PickableObject* item = self.Get()) item->cycling_ = false;
                });
}

void PickableObject::DestroyObject() {
    tween.Kill();
    isUsed = true;
    eng::Destroy(&gameObject());
}

}  // namespace brawl
