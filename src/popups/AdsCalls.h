#pragma once
// What the windows ask of the ads wrapper (Ads), in one place: a scene without it has no ad ready, which
// every window treats as a refusal, and counts the network as reachable. Tests script the answers through
// `RunHooks()` (an ad ready or not, the player watching it or closing it early).

#include <functional>
#include <string>

namespace brawl::AdsCalls {

using Action = std::function<void()>;

// Ads.ShowRewardAd: false when no rewarded ad could be shown (then no action runs); otherwise exactly one
// of the actions runs later.
bool ShowRewardAd(Action onSuccess, Action onDismiss, const std::string& placement, Action onError);
// Ads.IsRewardReady.
bool IsRewardReady();
// Shows an interstitial for `placement` when one may be shown, and runs `onOver` once it is over (at once
// when none is shown).
void ShowInterstitial(const std::string& placement, Action onOver);
// The platform's network reachability.
bool IsNetworkReachable();

// The network behind the calls above; empty members keep the defaults.
struct Hooks {
    std::function<bool(Action, Action, const std::string&, Action)> showRewardAd;
    std::function<bool()> isRewardReady;
    std::function<void(const std::string&, Action)> showInterstitial;
    std::function<bool()> isNetworkReachable;
};
// This run's stand-ins (each run starts with none; without a run, a scratch set that nothing keeps).
Hooks& RunHooks();

}  // namespace brawl::AdsCalls
