/*
 * Runs one polling routine while the component is enabled. Each frame it asks whether the network
 * is up and whether an ad is ready, and picks the button's look from that. ShowNormal restores the
 * icon, angle and counter, and SetUsable switches the button and its clickbait effect together.
 */
#include "popups/RewardButton.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "popups/AdsCalls.h"

namespace brawl {

void RewardButton::OnEnable() {
    poll_ = StartRoutine(Poll());
}

void RewardButton::OnDisable() {
    StopRoutine(poll_);
}

void RewardButton::ShowNormal() {
    if (Icon) {
        if (!normalIcon.empty()) Icon->SetSprite(normalIcon);
        Icon->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    }
    if (counter) counter->gameObject().SetActive(false);
}

void RewardButton::SetUsable(bool usable) {
    if (selectable) selectable->SetInteractable(usable);
    if (clickbaitButton) clickbaitButton->SetEnabled(usable);
}

eng::Co RewardButton::Poll() {
    // Each enabling starts fresh: "not available" until proven otherwise, and a new countdown.
    bool disabled = true;
    // Not set back to false within one enabling, so when an ad runs out again later the count goes
    // on from the first firstMissing instead of restarting at 9.
    bool waitingSince = false;
    float firstMissing = 0.0f;
    while (true) {
        const bool online = AdsCalls::IsNetworkReachable();
        // The image's material values are its own, so greying one button leaves the others alone.
        if (Icon) Icon->SetMaterialFloat("_GrayscaleAmount", online ? 0.0f : 1.0f);
        if (!online) {
            ShowNormal();
            SetUsable(false);
            disabled = true;
        } else if (AdsCalls::IsRewardReady()) {
            // Only the change into the ready state restores the icon and unlocks the button;
            // frames that stay ready skip it.
            if (disabled) {
                ShowNormal();
                SetUsable(true);
                disabled = false;
            }
        } else {
            const float now = eng::Time::UnscaledTime();
            if (!waitingSince) {
                waitingSince = true;
                firstMissing = now;
            }
            if (Icon && !notAvailableIcon.empty()) Icon->SetSprite(notAvailableIcon);
            // 3.4 s after firstMissing the sum is 5.6, shown as 6. The value is 0 from second 9
            // until second 10, when -1 hides the counter.
            const int left = static_cast<int>(std::ceil(std::clamp(firstMissing - now + 9.0f, -1.0f, 9.0f)));
            if (counter) {
                counter->gameObject().SetActive(left >= 0);
                counter->SetText(std::to_string(left));
            }
            if (Icon) {
                glm::vec3 e = Icon->transform().LocalEulerAngles();
                e.z += rotationSpeed * eng::Time::UnscaledDeltaTime();
                Icon->transform().SetLocalEulerAngles(e);
            }
            SetUsable(false);
            disabled = true;
        }
        co_await eng::Wait::NextFrame();
    }
}

}  // namespace brawl
