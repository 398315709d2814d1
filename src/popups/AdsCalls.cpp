/*
 * Answers each ads request in the same order: a hook scripted for the current run wins, then the
 * Ads instance, then a default when there is none. The defaults differ: no ad is shown or ready,
 * but the network counts as reachable.
 */
#include "popups/AdsCalls.h"

#include "platform/base/RunContext.h"
#include "services/Ads.h"

#include "core/Sfx.h"
namespace brawl::AdsCalls {

Hooks& RunHooks() {
    if (eng::RunContext* run = eng::RunContext::Current()) return run->State<Hooks>();
    static Hooks scratch;
    // Cleared on every call, so a hook set without a run is gone by the next RunHooks() and cannot
    // leak into later calls.
    scratch = {};
    return scratch;
}

bool ShowRewardAd(Action onSuccess, Action onDismiss, const std::string& placement, Action onError) {
    // The reward is heard as it is paid, whichever window asked for it.
    onSuccess = [paid = std::move(onSuccess)] {
        Sfx::Play("ad_reward");
        if (paid) paid();
    };
    if (RunHooks().showRewardAd)
        return RunHooks().showRewardAd(std::move(onSuccess), std::move(onDismiss), placement,
                                       std::move(onError));
    Ads* ads = Ads::Instance();
    return ads != nullptr &&
           ads->ShowRewardAd(std::move(onSuccess), std::move(onDismiss), placement, std::move(onError));
}

bool IsRewardReady() {
    if (RunHooks().isRewardReady) return RunHooks().isRewardReady();
    const Ads* ads = Ads::Instance();
    return ads != nullptr && ads->IsRewardReady();
}

void ShowInterstitial(const std::string& placement, Action onOver) {
    if (RunHooks().showInterstitial) {
        RunHooks().showInterstitial(placement, std::move(onOver));
        return;
    }
    Ads* ads = Ads::Instance();
    // Not handed to the network (pacing, not loaded, no network): nothing to wait for.
    if (ads != nullptr && ads->ShowInterstitial(onOver, placement)) return;
    // onOver was copied into the call above, not moved, so it is still whole here after a refusal.
    if (onOver) onOver();
}

bool IsNetworkReachable() {
    if (RunHooks().isNetworkReachable) return RunHooks().isNetworkReachable();
    const Ads* ads = Ads::Instance();
    return ads == nullptr || ads->IsInternetOk();
}

}  // namespace brawl::AdsCalls
