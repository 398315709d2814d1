#pragma once
// The game's one wrapper over the ad network: starts it with its key, asks for data-use consent, keeps one
// interstitial and one rewarded ad loaded (retrying failed loads with a doubling delay), paces
// interstitials, shows ads for a placement, calls the requester back with the outcome and reports every
// step to analytics. Nothing else in the game talks to the network.
//
// Lives on a child of the SDKObject carrier, beside the (inactive) install-attribution object, and
// survives scene changes with it. A run without an ad network (tools, most tests) logs it once and
// counts consent as not needed; every ad is then "not ready".

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/async/Co.h"
#include "platform/base/RunContext.h"
#include "platform/scene/Component.h"

namespace eng {
class InstallAttribution;
}

namespace brawl {

// Where in the game an ad is offered; only passed to analytics.
struct AdPlacements {
    static constexpr const char* Idle = "idle";                 // interstitial: idling on the map
    static constexpr const char* AfterResult = "after_result";  // interstitial: result window continue
    static constexpr const char* CloseSkins = "close_skins";    // interstitial: closing the skins popup
    static constexpr const char* Skip = "skip";                 // rewarded: skipping a lost level
    static constexpr const char* Revive = "revive";             // rewarded: revive popup
    static constexpr const char* RandomSkinUnlock = "random_skin_unlock";  // rewarded: skins popup
    static constexpr const char* SkinIngameUnlock = "skin_ingame_unlock";  // rewarded: skin unlock window
    static constexpr const char* HatKeep = "hat_keep";                     // rewarded: hat keep window
    // Rewarded: the power meter's stage `stage` ("powermeter_2").
    static std::string PowerMeter(int stage) { return "powermeter_" + std::to_string(stage); }
    // Rewarded: the weapon offer, by the weapon type's name in lower case ("RocketGun" -> "rocketgun").
    static std::string Weapon(std::string_view typeName);
};

class Ads : public eng::Component {
public:
    using Callback = std::function<void()>;

    // The live Ads, found and marked to survive scene changes when none is recorded; null when none.
    static Ads* Instance();

    // The player consented to the use of their data (personalised ads, install attribution), or consent
    // does not apply where they are.
    bool IsAccepted() const;
    // The player answered the consent card, either way (or consent does not apply): the level starts,
    // the card does not come back, and ads are shown (non-personalised without consent).
    bool IsDecided() const;
    // Whether the network says consent applies here; where it does not, there is nothing to choose.
    bool ConsentApplies() const { return !isIgnoreGDPR; }
    // The settings window's choice: give consent (as accepting the card) or withdraw it.
    void SetConsent(bool consent);
    // The card's decline button: decided, not consented.
    void ConsentDeclined();
    // Shows the consent card (the settings window's privacy button).
    void ShowConsentDialog();
    bool CanShow() const;
    bool IsInternetOk() const;
    bool IsInterstitialReady() const;
    bool IsRewardReady() const;
    void LoadInterstitial();
    void LoadRewardedAd();

    // True when the interstitial was handed to the network.
    bool ShowInterstitial(Callback onHidden, const std::string& placement);
    // Completes when the interstitial has closed, or at once when none was shown.
    eng::Co ShowInterstitial(std::string placement = "");
    // True when a rewarded ad was handed to the network; then exactly one callback runs later.
    bool ShowRewardAd(Callback onSuccess, Callback onDismiss, const std::string& placement,
                      Callback onError = nullptr);
    void RewardAdsCompleted();
    void TermsOfServiceDialogClosed();

    // Raised each time an interstitial closes, before the caller's onHidden.
    static inline eng::AdNotification<> InterstialDismissed;
    static constexpr const char* _accepted = "accepted";
    static constexpr const char* _decided = "consent_decided";  // 1 once the card was answered

    // The cheat panel's "ads off" switch: shows nothing, grants rewards at once. It can be switched on only
    // in developer runs (SetAdsOff refuses otherwise and says so).
    static bool IsAdsOff() { return adsOff_; }
    static bool SetAdsOff(bool on);
    static inline eng::PerRun<bool, struct AdsOffAllowedTag> AdsOffAllowed;  // set by start-up for --dev runs
    // F1 shows an interstitial (past the pacing and level gates), F2 a rewarded ad, F7 toggles ads off.
    static inline eng::PerRun<bool, struct AdsDevKeysTag> DevKeysEnabled;
    // Unscaled seconds after start-up at which consent is asked even if the network never reported
    // "initialised" (an offline first launch), so the level can always start. Default 4.
    static inline float ConsentFallbackSeconds = 4.0f;

    // Forgets the recorded instance and the class-wide state (tests).
    static void ResetForTests();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Read by tests.
    int RetryAttempt() const { return retryAttempt; }
    int RetryAttemptR() const { return retryAttemptR; }
    float LastInterstialTime() const { return lastInterstialTime; }
    bool IsIgnoreGDPR() const { return isIgnoreGDPR; }
    const std::string& RewardPlacement() const { return reward_placement; }

private:
    eng::AdNetwork* Network() const;
    void OnInitialisedLoad(const eng::AdNetwork::Configuration& config);
    void OnInitialisedConsent(const eng::AdNetwork::Configuration& config);
    void StartAttribution();
    void StopAttribution();
    eng::InstallAttribution* FindAttribution() const;
    bool ShowInterstitialNow(Callback onHidden, const std::string& placement);
    void SubscribeInterstitial();
    void SubscribeRewarded();
    void GrantReward();
    void ForgetRewardCallbacks();
    int Level() const;

    eng::Co LoadAfterInitialisation();
    eng::Co LoadRW();
    eng::Co RetryInterstitial(float delay);
    eng::Co RetryRewarded(float delay);
    eng::Co ConsentFallback();
    eng::Co SwitchOnAttribution();
    static eng::Co AwaitInterstitial(std::shared_ptr<bool> hidden, std::string placement);

    int retryAttempt = 0;
    int retryAttemptR = 0;
    Callback rewardSuccessCallback;
    Callback rewardDismissedCallback;
    Callback rewardErrorCallback;
    Callback interstialHiddenCallback;
    bool isIgnoreGDPR = false;
    float lastInterstialTime = -std::numeric_limits<float>::infinity();
    std::string inter_placement;
    std::string reward_placement;

    bool initialisedArrived_ = false;
    bool acceptedThisRun_ = false;  // the player accepted, even if the save could not keep it
    bool decidedThisRun_ = false;   // the player answered, even if the save could not keep it
    bool attributionStarted_ = false;
    bool adsSubscribed_ = false;
    eng::AdNetwork* subscribedTo_ = nullptr;
    std::vector<std::function<void()>> unsubscribe_;

    static inline eng::PerRun<eng::Ref<Ads>, struct AdsInstanceTag> instance;
    static inline eng::PerRun<bool, struct AdsOffTag> adsOff_;
};

}  // namespace brawl
