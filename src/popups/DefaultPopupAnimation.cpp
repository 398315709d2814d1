/*
 * Reveals a list of objects one after another. Showing hides them and starts a timer for each, so
 * a delay of 0.25 means 250 ms; hiding leaves them as they are and ends at once.
 */
#include "popups/DefaultPopupAnimation.h"

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void DefaultPopupAnimation::PlayAnimation(bool reverse) {
    if (reverse) {
        AnimationObjectBase::PlayAnimation(true);
        EndAnimation();
        return;
    }
    for (const AnimationItem& item : items) {
        if (!item.Item) continue;
        item.Item->SetActive(false);
        // Whole milliseconds, the fraction dropped, as every frame-loop delay of the windows.
        StartRoutine(ShowAfter(item.Item, static_cast<int>(item.Delay * 1000.0f)));
    }
    AnimationObjectBase::PlayAnimation(false);
}

eng::Co DefaultPopupAnimation::ShowAfter(eng::Ref<eng::GameObject> item, int milliseconds) {
    co_await eng::Wait::Milliseconds(milliseconds);
    // The object may have been destroyed during the wait.
    if (item) item->SetActive(true);
}

}  // namespace brawl
