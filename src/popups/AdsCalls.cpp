#include "popups/AdsCalls.h"

namespace brawl::AdsCalls {

// Seam: Ads (the ads wrapper) is not built yet.
bool ShowRewardAd(Action, Action, const std::string&, Action) { return false; }
bool IsRewardReady() { return false; }
void ShowInterstitial(const std::string&, Action onOver) {
    if (onOver) onOver();
}
bool IsNetworkReachable() { return true; }

}  // namespace brawl::AdsCalls
