/*
 * Forwards each question to its hook when one is set, otherwise to the Ads instance, with a fixed
 * answer when neither exists.
 */
#include "popups/AdsCalls.h"

#include "services/Ads.h"

namespace brawl::AdsCalls {

bool ShowRewardAd(Action onSuccess, Action onDismiss, const std::string& placement, Action onError) {
    if (hooks.showRewardAd)
        return hooks.showRewardAd(std::move(onSuccess), std::move(onDismiss), placement, std::move(onError));
    Ads* ads = Ads::Instance();
    // Without an instance the result is false and none of the callbacks runs, so the caller has to
    // act on the return value.
    return ads != nullptr &&
           ads->ShowRewardAd(std::move(onSuccess), std::move(onDismiss), placement, std::move(onError));
}

bool IsRewardReady() {
    if (hooks.isRewardReady) return hooks.isRewardReady();
    const Ads* ads = Ads::Instance();
    return ads != nullptr && ads->IsRewardReady();
}

void ShowInterstitial(const std::string& placement, Action onOver) {
    if (hooks.showInterstitial) {
        hooks.showInterstitial(placement, std::move(onOver));
        return;
    }
    Ads* ads = Ads::Instance();
    // Not handed to the network (pacing, not loaded, no network): nothing to wait for.
    if (ads != nullptr && ads->ShowInterstitial(onOver, placement)) return;
    // The call above received onOver without std::move, so it is still callable here after a
    // refusal.
    if (onOver) onOver();
}

bool IsNetworkReachable() {
    if (hooks.isNetworkReachable) return hooks.isNetworkReachable();
    const Ads* ads = Ads::Instance();
    return ads == nullptr || ads->IsInternetOk();
}

}  // namespace brawl::AdsCalls
