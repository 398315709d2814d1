#include "popups/AdsCalls.h"

namespace brawl::AdsCalls {

// Seam: Ads (the ads wrapper) is not built yet; without hooks no ad is ready.
bool ShowRewardAd(Action onSuccess, Action onDismiss, const std::string& placement, Action onError) {
    if (hooks.showRewardAd)
        return hooks.showRewardAd(std::move(onSuccess), std::move(onDismiss), placement, std::move(onError));
    return false;
}
bool IsRewardReady() {
    return hooks.isRewardReady ? hooks.isRewardReady() : false;
}
void ShowInterstitial(const std::string& placement, Action onOver) {
    if (hooks.showInterstitial) {
        hooks.showInterstitial(placement, std::move(onOver));
        return;
    }
    if (onOver) onOver();
}
bool IsNetworkReachable() {
    return hooks.isNetworkReachable ? hooks.isNetworkReachable() : true;
}

}  // namespace brawl::AdsCalls
