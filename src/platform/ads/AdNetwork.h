#pragma once
// The ad network the game shows its ads through: a key, initialisation with an "initialised"
// notification that carries the consent-dialog state, the user-has-given-consent flag, load / ready /
// show for interstitial and rewarded ad units, their notifications, and the network's reachability.
// The shipped desktop form is LocalAdNetwork (in-game house ads); tests install scripted ones.
//
// Every notification is raised on the main thread, from the frame loop, never from inside the call that
// caused it (a show's "displayed" comes after ShowInterstitial has returned).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Listeners of one notification, called in the order they subscribed. Unsubscribing (or subscribing)
// from inside a call is safe: the running call sees the list as it was when it began.
template <class... Args>
class AdNotification {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = ++lastId_;
        handlers_->emplace_back(id, std::move(handler));
        return id;
    }
    void Unsubscribe(Id id) {
        auto copy = std::make_shared<List>(*handlers_);
        std::erase_if(*copy, [id](const auto& entry) { return entry.first == id; });
        handlers_ = std::move(copy);
    }
    void Raise(Args... args) const {
        const std::shared_ptr<List> snapshot = handlers_;
        for (const auto& entry : *snapshot) entry.second(args...);
    }
    std::size_t Count() const { return handlers_->size(); }
    void Clear() { handlers_ = std::make_shared<List>(); }

private:
    using List = std::vector<std::pair<Id, Handler>>;
    std::shared_ptr<List> handlers_ = std::make_shared<List>();
    Id lastId_ = 0;
};

class AdNetwork {
public:
    // Whether the consent dialog must be shown in the user's region, as the network reports it.
    enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
    struct Configuration {
        ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    };

    virtual ~AdNetwork() = default;

    // The account key. It is a secret: implementations never write it to a log or anywhere else.
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts initialisation; `initialised` is raised once it is done (never, when it cannot be done).
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual bool HasUserConsent() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // True when the device has any network connection.
    virtual bool IsInternetReachable() const = 0;

    AdNotification<const Configuration&> initialised;

    // Each carries the ad unit id; the failures also a reason for the log.
    AdNotification<const std::string&> interstitialLoaded;
    AdNotification<const std::string&, const std::string&> interstitialLoadFailed;
    AdNotification<const std::string&> interstitialDisplayed;
    AdNotification<const std::string&, const std::string&> interstitialDisplayFailed;
    AdNotification<const std::string&> interstitialHidden;

    AdNotification<const std::string&> rewardedLoaded;
    AdNotification<const std::string&, const std::string&> rewardedLoadFailed;
    AdNotification<const std::string&> rewardedDisplayed;
    AdNotification<const std::string&, const std::string&> rewardedDisplayFailed;
    AdNotification<const std::string&> rewardedClicked;
    AdNotification<const std::string&> rewardedHidden;
    AdNotification<const std::string&> rewardedReceivedReward;

    // The process's current network, or null when this run has none (tools, most tests).
    static AdNetwork* Current();
    // Makes `network` current and hands back the previous one.
    static std::unique_ptr<AdNetwork> InstallCurrent(std::unique_ptr<AdNetwork> network);
};

}  // namespace eng
