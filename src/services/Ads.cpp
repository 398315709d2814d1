/*
 * Runs the game's ads on top of one ad network: it settles the player's consent, keeps an
 * interstitial and a rewarded ad loaded, shows them on request and reports each step to analytics.
 * Start subscribes to the network's initialised event before initialising it; that event leads to
 * the consent dialog, to install attribution and, after a delay, to the first loads. A show call
 * stores its callbacks and placement in members, and the network's later events read them back to
 * resume the caller. One live object holds this state, and callbacks reach it through a reference
 * they check first.
 */
#include "services/Ads.h"

#include <cctype>
#include <cmath>

#include "persistence/PlayerData.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/analytics/InstallAttribution.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "services/AdsSettings.h"
#include "services/EventsManager.h"

namespace brawl {

namespace {

constexpr float kLoadDelaySeconds = 5.0f;         // after "initialised", before the first loads
constexpr float kAttributionDelaySeconds = 5.0f;  // after the consent handler, before attribution
constexpr float kKeepLoadedSeconds = 10.0f;       // game time between checks of the rewarded ad

// A missing key reads as 0, so a new player counts as not having accepted.
int SavedAccepted() {
    return eng::KeyValueStore::Current().GetInt(Ads::_accepted, 0);
}

// An answer saved before the choice had two buttons was always an accept.
bool SavedDecided() {
    return eng::KeyValueStore::Current().GetInt(Ads::_decided, 0) != 0 || SavedAccepted() != 0;
}

// Doubles the wait with each failed load in a row and stops growing at the sixth: attempt 1 gives
// 2 seconds, attempt 3 gives 8, attempts 6 and above give 64.
float RetryDelay(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

}  // namespace

std::string AdPlacements::Weapon(std::string_view typeName) {
    std::string name(typeName);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Returns the held object if it is still alive; otherwise it searches the engine for one and
// adopts it. The result is null when there is no engine or no Ads in it, so callers must check.
Ads* Ads::Instance() {
    if (Ads* live = instance.Value().Get()) return live;
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    if (engine == nullptr) return nullptr;
    Ads* found = engine->FindObjectOfType<Ads>();
    if (found == nullptr) return nullptr;
    instance = found;
    // The whole root is moved to the persistent scene, not just this object, which keeps the
    // neighbours that FindAttribution searches together with it across scene loads.
    eng::GameObject& root = found->transform().Root().gameObject();
    if (&root.scene() != &engine->PersistentScene()) engine->DontDestroyOnLoad(root);
    return found;
}

// The shared state outlives any one object, so it has to be cleared by hand for one test not to
// affect the next.
void Ads::ResetForTests() {
    instance = eng::Ref<Ads>{};
    InterstialDismissed.Clear();
    adsOff_ = false;
    AdsOffAllowed = false;
    DevKeysEnabled = false;
}

// Only switching on needs AdsOffAllowed; switching back off is accepted at any time. A refused
// call leaves the state as it was and returns false.
bool Ads::SetAdsOff(bool on) {
    if (on && !AdsOffAllowed) {
        eng::Debug::LogError("ads: switching ads off is a developer tool (--dev); refused");
        return false;
    }
    adsOff_ = on;
    eng::Debug::Log(std::string("ads: ads ") + (on ? "off" : "on"));
    return true;
}

eng::AdNetwork* Ads::Network() const {
    return eng::AdNetwork::Current();
}

int Ads::Level() const {
    return PlayerData::Instance().CurrentLevel();
}

void Ads::Awake() {
    // Instance() adopts an object when none is held, so the first one keeps the role and a later
    // duplicate removes itself here.
    Ads* live = Instance();
    if (live != nullptr && live != this) eng::Destroy(this);
}

void Ads::Start() {
    // A duplicate on its way out must not subscribe or initialise the network a second time.
    if (Instance() != this) return;
    eng::AdNetwork* network = Network();
    if (network == nullptr) {
        eng::Debug::Log("ads: no ad network in this run; ads are never ready and consent is not asked");
        // With no network there is nobody to ask consent for, so IsAccepted and IsDecided answer
        // true and code waiting on them is not held up.
        isIgnoreGDPR = true;
        return;
    }
    // Consent already given in an earlier run: the network may not have kept it, so say it again before it
    // starts; otherwise the level would wait for consent that was given long ago.
    if (SavedAccepted() != 0) {
        network->SetHasUserConsent(true);
    } else if (SavedDecided()) {
        network->SetHasUserConsent(false);  // declined or withdrawn in an earlier run
    }
    // Remembered so that OnDestroy can tell whether the current network is still the one the undo
    // functions point to.
    subscribedTo_ = network;
    // The handlers hold this reference instead of a bare this and look it up on each event, so an
    // event that arrives after the object is gone does nothing.
    eng::Ref<Ads> self(this);
    const auto loadId = network->initialised.Subscribe([self](const eng::AdNetwork::Configuration& config) {
        if (Ads* ads = self.Get()) ads->OnInitialisedLoad(config);
    });
    const auto consentId =
        network->initialised.Subscribe([self](const eng::AdNetwork::Configuration& config) {
            if (Ads* ads = self.Get()) ads->OnInitialisedConsent(config);
        });
    unsubscribe_.push_back([network, loadId, consentId] {
        network->initialised.Unsubscribe(loadId);
        network->initialised.Unsubscribe(consentId);
    });
    // The key and both subscriptions come before Initialize, so the initialised event cannot be
    // missed even if it is raised at once.
    network->SetSdkKey(AdsSettings::Instance().SdkKey);
    network->Initialize();
    StartRoutine(ConsentFallback());
}

// A duplicate leaves early while another object is held, so its removal does not change the
// network's consent or clear the live instance.
void Ads::OnDestroy() {
    if (instance.Value().Get() != this && instance) return;
    eng::AdNetwork* network = Network();
    // The undo functions keep a raw pointer to the network seen in Start, so they run only while
    // that same network is current.
    if (network != nullptr && network == subscribedTo_) {
        for (auto& undo : unsubscribe_) undo();
        // The game is closing without consent: make sure the network does not assume it.
        if (SavedAccepted() == 0 && !acceptedThisRun_) network->SetHasUserConsent(false);
    }
    unsubscribe_.clear();
    if (instance.Value().Get() == this) instance = eng::Ref<Ads>{};
}

// Needs both the network's own flag and a yes from the player, given in this run or saved earlier.
// The flag alone is not enough, and without a network the answer is false unless consent does not
// apply.
bool Ads::IsAccepted() const {
    if (isIgnoreGDPR) return true;
    eng::AdNetwork* network = Network();
    return network != nullptr && network->HasUserConsent() && (acceptedThisRun_ || SavedAccepted() != 0);
}

// True for a no as well as a yes: it tells whether the question has been answered, not how.
// CanShow relies on this one, attribution on IsAccepted.
bool Ads::IsDecided() const {
    return isIgnoreGDPR || decidedThisRun_ || acceptedThisRun_ || SavedDecided();
}

void Ads::ConsentDeclined() {
    // The flags for this run are set before saving, so the answer holds even when the write fails.
    decidedThisRun_ = true;
    acceptedThisRun_ = false;
    if (!eng::KeyValueStore::Current().SetInt(_decided, 1))
        eng::Debug::LogError(
            "ads: the answer could not be saved; it holds for this run and is asked again next time");
    if (eng::AdNetwork* network = Network()) network->SetHasUserConsent(false);
    eng::Debug::Log("ads: consent declined; ads stay non-personalised and no install attribution runs");
}

// The later change of mind, as opposed to the first dialog. A yes takes the same path as the
// dialog's accept and then starts attribution; a no undoes both.
void Ads::SetConsent(bool consent) {
    if (consent) {
        TermsOfServiceDialogClosed();
        StartAttribution();
        return;
    }
    decidedThisRun_ = true;
    acceptedThisRun_ = false;
    eng::KeyValueStore& store = eng::KeyValueStore::Current();
    // The saved accept must go back to 0, because Start would otherwise tell the network yes again
    // in the next run. The decided mark stays at 1 so that the player is not asked anew.
    if (!store.SetInt(_accepted, 0) || !store.SetInt(_decided, 1))
        eng::Debug::LogError("ads: the withdrawal could not be saved; it holds for this run");
    if (eng::AdNetwork* network = Network()) network->SetHasUserConsent(false);
    StopAttribution();
    eng::Debug::Log("ads: consent withdrawn; ads stay non-personalised and install attribution stops");
}

bool Ads::IsInternetOk() const {
    eng::AdNetwork* network = Network();
    return network != nullptr && network->IsInternetReachable();
}

// Without a network this is false, so a true result also tells ShowInterstitialNow that Network()
// can be used.
bool Ads::IsInterstitialReady() const {
    eng::AdNetwork* network = Network();
    return network != nullptr && network->IsInterstitialReady(AdsSettings::Instance().InterstitialID());
}

bool Ads::IsRewardReady() const {
    eng::AdNetwork* network = Network();
    return network != nullptr && network->IsRewardedAdReady(AdsSettings::Instance().RewardID());
}

void Ads::LoadInterstitial() {
    if (eng::AdNetwork* network = Network())
        network->LoadInterstitial(AdsSettings::Instance().InterstitialID());
}

void Ads::LoadRewardedAd() {
    if (eng::AdNetwork* network = Network()) network->LoadRewardedAd(AdsSettings::Instance().RewardID());
}

// ---- start-up and consent ----

void Ads::OnInitialisedLoad(const eng::AdNetwork::Configuration&) {
    StartRoutine(LoadAfterInitialisation());
}

void Ads::OnInitialisedConsent(const eng::AdNetwork::Configuration& config) {
    // Tells ConsentFallback that the network did answer, so the fallback does not open a dialog of
    // its own.
    initialisedArrived_ = true;
    const int accepted = SavedAccepted();
    // The dialog opens only for a player with no saved answer. Where consent does not apply
    // nothing is asked. When the network cannot tell, an earlier accept is taken as enough and an
    // unanswered player is asked as if consent applied.
    switch (config.consentDialogState) {
        case eng::AdNetwork::ConsentDialogState::Applies:
            if (accepted == 0 && !SavedDecided()) ShowConsentDialog();
            break;
        case eng::AdNetwork::ConsentDialogState::DoesNotApply:
            isIgnoreGDPR = true;
            break;
        case eng::AdNetwork::ConsentDialogState::Unknown:
            if (accepted != 0) {
                isIgnoreGDPR = true;
            } else if (!SavedDecided()) {
                ShowConsentDialog();
            }
            break;
    }
    // Started whatever the state was, since the routine itself waits for IsAccepted before it
    // switches anything on.
    StartAttribution();
}

void Ads::ShowConsentDialog() {
    const std::string& address = AdsSettings::Instance().PrivacyPolicyUrl;
    eng::Ref<Ads> self(this);
    // The same address fills both fields of the dialog. Its two handlers are the accept and the
    // decline, in that order.
    eng::ConsentDialog::Show(
        {address, address},
        [self] {
            if (Ads* ads = self.Get()) ads->TermsOfServiceDialogClosed();
        },
        [self] {
            if (Ads* ads = self.Get()) ads->ConsentDeclined();
        });
}

// The accept path, shared by the dialog and SetConsent(true). The network is told even if saving
// failed, so consent works for the rest of this run.
void Ads::TermsOfServiceDialogClosed() {
    acceptedThisRun_ = true;
    decidedThisRun_ = true;
    if (!eng::KeyValueStore::Current().SetInt(_accepted, 1) ||
        !eng::KeyValueStore::Current().SetInt(_decided, 1))
        eng::Debug::LogError(
            "ads: the consent could not be saved; it holds for this run and is asked again next time");
    if (eng::AdNetwork* network = Network()) network->SetHasUserConsent(true);
}

eng::Co Ads::ConsentFallback() {
    // Gives the network time to initialise first. Unscaled time is used so that a paused game does
    // not stretch the wait.
    co_await eng::Wait::UnscaledSeconds(ConsentFallbackSeconds);
    // Any of these means the question is answered, on screen or in the hands of
    // OnInitialisedConsent, so a second dialog must not open.
    if (initialisedArrived_ || IsDecided() || eng::ConsentDialog::IsShowing()) co_return;
    eng::Debug::Log("ads: the ad network has not initialised; asking for consent without it");
    ShowConsentDialog();
    StartAttribution();
}

void Ads::StartAttribution() {
    // Both the initialised event and the fallback may get here in one run; the flag lets only the
    // first start the routine.
    if (attributionStarted_) return;
    attributionStarted_ = true;
    StartRoutine(SwitchOnAttribution());
}

// Looks through the children of this object's parent, and everything below them, and returns the
// first match. An object without a parent finds nothing.
eng::InstallAttribution* Ads::FindAttribution() const {
    const eng::Transform* parent = transform().Parent();
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        eng::Transform* child = parent->GetChild(i);
        if (child == nullptr) continue;
        if (auto* attribution = child->gameObject().GetComponentInChildren<eng::InstallAttribution>(true))
            return attribution;
    }
    return nullptr;
}

void Ads::StopAttribution() {
    // Consent given again later starts it again.
    attributionStarted_ = false;
    if (eng::InstallAttribution* attribution = FindAttribution()) attribution->SetEnabled(false);
}

eng::Co Ads::SwitchOnAttribution() {
    co_await eng::Wait::UnscaledSeconds(kAttributionDelaySeconds);
    // Only with consent: the install is data about the player.
    auto accepted = [this] { return IsAccepted(); };
    // Waits as long as it takes: a player who never accepts leaves the routine parked here and
    // attribution untouched.
    co_await eng::Wait::Until(accepted);
    if (eng::InstallAttribution* attribution = FindAttribution()) {
        attribution->gameObject().SetActive(true);
        attribution->SetEnabled(true);
    }
}

// ---- loading ----

eng::Co Ads::LoadAfterInitialisation() {
    co_await eng::Wait::UnscaledSeconds(kLoadDelaySeconds);
    // The network may report initialised more than once; a second set of handlers would double
    // each report and each retry, so later passes stop here.
    if (adsSubscribed_) co_return;
    adsSubscribed_ = true;
    // Each kind subscribes before its first load, so the result of that load is heard and a
    // failure leads to a retry.
    SubscribeInterstitial();
    LoadInterstitial();
    SubscribeRewarded();
    LoadRewardedAd();
    StartRoutine(LoadRW());
}

// A safety net beside the event-driven reloads: it asks again whenever no rewarded ad is ready,
// and it ends only with the object that runs it.
eng::Co Ads::LoadRW() {
    for (;;) {
        if (!IsRewardReady()) LoadRewardedAd();
        co_await eng::Wait::Seconds(kKeepLoadedSeconds);
    }
}

eng::Co Ads::RetryInterstitial(float delay) {
    // Unscaled: a paused game (a weapon offer) must not stop the network from getting an ad ready.
    co_await eng::Wait::UnscaledSeconds(delay);
    LoadInterstitial();
}

eng::Co Ads::RetryRewarded(float delay) {
    co_await eng::Wait::UnscaledSeconds(delay);
    LoadRewardedAd();
}

void Ads::SubscribeInterstitial() {
    eng::AdNetwork* network = Network();
    if (network == nullptr) return;
    eng::Ref<Ads> self(this);
    std::vector<std::function<void()>> undo;
    const auto loaded = network->interstitialLoaded.Subscribe([self](const std::string&) {
        // A successful load ends the run of failures, so the next failure starts again from the
        // shortest delay.
        if (Ads* ads = self.Get()) ads->retryAttempt = 0;
    });
    const auto displayed = network->interstitialDisplayed.Subscribe([self](const std::string&) {
        Ads* ads = self.Get();
        if (ads == nullptr) return;
        EventsManager::Instance().VideoAdsStarted(AdType::interstitial, ads->inter_placement,
                                                  StartAdResult::start, ads->IsInternetOk());
    });
    const auto loadFailed =
        network->interstitialLoadFailed.Subscribe([self](const std::string&, const std::string&) {
            Ads* ads = self.Get();
            if (ads == nullptr) return;
            // Counted before the delay is worked out, so the first failure waits for attempt 1,
            // which is 2 seconds.
            ads->retryAttempt += 1;
            ads->StartRoutine(ads->RetryInterstitial(RetryDelay(ads->retryAttempt)));
        });
    const auto displayFailed =
        network->interstitialDisplayFailed.Subscribe([self](const std::string&, const std::string&) {
            Ads* ads = self.Get();
            if (ads == nullptr) return;
            EventsManager::Instance().VideoAdsStarted(AdType::interstitial, ads->inter_placement,
                                                      StartAdResult::cancel, ads->IsInternetOk());
            // The caller is resumed as if the ad had closed; without this, a flow waiting for the
            // ad to go away would hang. The callback is copied because it may start another ad and
            // replace the member while it runs.
            Callback hidden = ads->interstialHiddenCallback;
            if (hidden) hidden();
            // Looked up again because the callback may have destroyed this object, for example by
            // changing the scene.
            if ((ads = self.Get()) != nullptr) ads->LoadInterstitial();
        });
    const auto hiddenId = network->interstitialHidden.Subscribe([self](const std::string&) {
        // Raised before the object is checked, so listeners hear of the dismissal even if this Ads
        // is gone.
        InterstialDismissed.Raise();
        Ads* ads = self.Get();
        if (ads == nullptr) return;
        Callback hidden = ads->interstialHiddenCallback;
        if (hidden) hidden();
        if ((ads = self.Get()) != nullptr) ads->LoadInterstitial();
    });
    // The ids are captured by value and must match the events they came from; OnDestroy runs this
    // list to detach the handlers.
    unsubscribe_.push_back([network, loaded, displayed, loadFailed, displayFailed, hiddenId] {
        network->interstitialLoaded.Unsubscribe(loaded);
        network->interstitialDisplayed.Unsubscribe(displayed);
        network->interstitialLoadFailed.Unsubscribe(loadFailed);
        network->interstitialDisplayFailed.Unsubscribe(displayFailed);
        network->interstitialHidden.Unsubscribe(hiddenId);
    });
}

void Ads::SubscribeRewarded() {
    eng::AdNetwork* network = Network();
    if (network == nullptr) return;
    eng::Ref<Ads> self(this);
    const auto loaded = network->rewardedLoaded.Subscribe([self](const std::string&) {
        if (Ads* ads = self.Get()) ads->retryAttemptR = 0;
    });
    const auto loadFailed =
        network->rewardedLoadFailed.Subscribe([self](const std::string&, const std::string&) {
            Ads* ads = self.Get();
            if (ads == nullptr) return;
            ads->retryAttemptR += 1;
            ads->StartRoutine(ads->RetryRewarded(RetryDelay(ads->retryAttemptR)));
        });
    const auto displayFailed =
        network->rewardedDisplayFailed.Subscribe([self](const std::string&, const std::string&) {
            Ads* ads = self.Get();
            if (ads == nullptr) return;
            EventsManager::Instance().VideoAdsStarted(AdType::rewarded, ads->reward_placement,
                                                      StartAdResult::cancel, ads->IsInternetOk());
            Callback error = ads->rewardErrorCallback;
            // Cleared before the call, so an error handler that asks for another ad can store new
            // callbacks without losing them here.
            ads->ForgetRewardCallbacks();
            if (error) error();
            if ((ads = self.Get()) != nullptr) ads->LoadRewardedAd();
        });
    const auto displayed = network->rewardedDisplayed.Subscribe([self](const std::string&) {
        Ads* ads = self.Get();
        if (ads == nullptr) return;
        EventsManager::Instance().VideoAdsStarted(AdType::rewarded, ads->reward_placement,
                                                  StartAdResult::start, ads->IsInternetOk());
    });
    const auto clicked = network->rewardedClicked.Subscribe([](const std::string&) {});
    const auto hiddenId = network->rewardedHidden.Subscribe([self](const std::string&) {
        Ads* ads = self.Get();
        if (ads == nullptr) return;
        // GrantReward empties the placement, so a name still present here means that no reward
        // came. An ad watched to the end is therefore reported once, as watched, and not as
        // canceled too.
        if (!ads->reward_placement.empty()) {
            // Closed before the reward was granted.
            EventsManager::Instance().VideoAdsWatch(AdType::rewarded, ads->reward_placement,
                                                    AdWatchResult::canceled, ads->IsInternetOk(),
                                                    ads->Level());
            ads->reward_placement.clear();
        }
        Callback dismissed = ads->rewardDismissedCallback;
        // After a granted reward the dismissed callback is already empty, so the caller hears
        // either success or dismissal, not both. Forgetting them before the call also leaves room
        // for a new request made inside it.
        ads->ForgetRewardCallbacks();
        if (dismissed) dismissed();
        if ((ads = self.Get()) != nullptr) ads->LoadRewardedAd();
    });
    const auto reward = network->rewardedReceivedReward.Subscribe([self](const std::string&) {
        // The reward event and the hidden event are separate; this one pays out, while the hidden
        // handler loads the next ad.
        if (Ads* ads = self.Get()) ads->GrantReward();
    });
    unsubscribe_.push_back(
        [network, loaded, loadFailed, displayFailed, displayed, clicked, hiddenId, reward] {
            network->rewardedLoaded.Unsubscribe(loaded);
            network->rewardedLoadFailed.Unsubscribe(loadFailed);
            network->rewardedDisplayFailed.Unsubscribe(displayFailed);
            network->rewardedDisplayed.Unsubscribe(displayed);
            network->rewardedClicked.Unsubscribe(clicked);
            network->rewardedHidden.Unsubscribe(hiddenId);
            network->rewardedReceivedReward.Unsubscribe(reward);
        });
}

// ---- showing ----

namespace {

// Both kinds of ad start the same way: the analytics hear whether one was ready for the placement, and
// only a ready one goes on to show.
bool ReportAvailable(AdType type, const std::string& placement, bool ready, bool internetOk) {
    EventsManager::Instance().VideoAdsAvailable(
        type, placement, ready ? AdResult::success : AdResult::not_available, internetOk);
    return ready;
}

}  // namespace

bool Ads::CanShow() const {
    // A player who declined still sees ads, non-personalised: the pacing asks only for an answer.
    if (!IsDecided()) return false;
    // Compares with the player's current level: with a minimum of 3, levels 1 and 2 show none and
    // level 3 is the first that may.
    if (Level() < AdsSettings::Instance().MinLevelForInterstitial) return false;
    const float now = eng::Time::TimeSinceStart();
    // The gap is counted from the last interstitial shown or the last reward granted. With a last
    // time of 100 and a gap of 30, the next may show from second 130 on.
    return lastInterstialTime + static_cast<float>(AdsSettings::Instance().TimeBetweenInterstitial) <= now;
}

// The paced way in: it returns false without reporting anything when CanShow refuses, and in that
// case onHidden is never called.
bool Ads::ShowInterstitial(Callback onHidden, const std::string& placement) {
    if (!CanShow()) return false;
    return ShowInterstitialNow(std::move(onHidden), placement);
}

// Skips the pacing but not the ready check. On false nothing is stored and the callback is
// dropped, so the caller must carry on by itself.
bool Ads::ShowInterstitialNow(Callback onHidden, const std::string& placement) {
    const bool ready = IsInterstitialReady();
    if (!ReportAvailable(AdType::interstitial, placement, ready, IsInternetOk())) return false;
    // Placement and callback are stored before the ad is shown, because the network's events read
    // them and may arrive during the call.
    inter_placement = placement;
    interstialHiddenCallback = std::move(onHidden);
    Network()->ShowInterstitial(AdsSettings::Instance().InterstitialID());
    lastInterstialTime = eng::Time::TimeSinceStart();
    return true;
}

// The form to co_await: it finishes once the ad has closed, or at once if none was shown. The
// placement is taken by value because a reference might not survive the suspension.
eng::Co Ads::ShowInterstitial(std::string placement) {
    // Shared with the callback, which stays stored in Ads and may outlive this routine; a plain
    // local could be written to after it is gone.
    auto hidden = std::make_shared<bool>(false);
    if (IsAdsOff()) {
        *hidden = true;
    } else {
        if (!ShowInterstitial([hidden] { *hidden = true; }, placement)) co_return;
    }
    co_await AwaitInterstitial(hidden, std::move(placement));
}

eng::Co Ads::AwaitInterstitial(std::shared_ptr<bool> hidden, std::string placement) {
    // Capturing by reference works here because the parameter lives in this routine's own frame
    // until the wait is over.
    auto isHidden = [&hidden] { return *hidden; };
    co_await eng::Wait::Until(isHidden);
    // Fetched again after the wait, since the object may have been destroyed while the ad was
    // open; the connection then counts as absent.
    Ads* ads = Instance();
    const bool connection = ads != nullptr && ads->IsInternetOk();
    EventsManager::Instance().VideoAdsWatch(AdType::interstitial, placement, AdWatchResult::watched,
                                            connection, PlayerData::Instance().CurrentLevel());
}

// Returns false, with no callback kept or called, when no ad is ready. On true, one of the
// callbacks follows later, or has already run if ads are off.
bool Ads::ShowRewardAd(Callback onSuccess, Callback onDismiss, const std::string& placement,
                       Callback onError) {
    const bool ready = IsRewardReady();
    if (!ReportAvailable(AdType::rewarded, placement, ready, IsInternetOk())) return false;
    // All three callbacks and the placement must be in place first, because GrantReward reads them
    // and, with ads off, runs on the very next step.
    rewardSuccessCallback = std::move(onSuccess);
    rewardDismissedCallback = std::move(onDismiss);
    rewardErrorCallback = std::move(onError);
    reward_placement = placement;
    if (IsAdsOff()) {
        GrantReward();
    } else {
        Network()->ShowRewardedAd(AdsSettings::Instance().RewardID());
    }
    return true;
}

void Ads::GrantReward() {
    // Reported before the placement is cleared, as the report needs its name.
    EventsManager::Instance().VideoAdsWatch(AdType::rewarded, reward_placement, AdWatchResult::watched,
                                            IsInternetOk(), Level());
    reward_placement.clear();
    // A watched reward also restarts the interstitial gap, so the player does not get a second ad
    // right after it.
    lastInterstialTime = eng::Time::TimeSinceStart();
    // Copied and then forgotten before the call, so the reward is paid once and the handler may
    // request the next ad with callbacks of its own.
    Callback success = rewardSuccessCallback;
    ForgetRewardCallbacks();
    if (success) success();
}

void Ads::RewardAdsCompleted() {
    ForgetRewardCallbacks();
}

// Clears the three together, so that a leftover from one ad cannot answer for the next.
void Ads::ForgetRewardCallbacks() {
    rewardSuccessCallback = nullptr;
    rewardDismissedCallback = nullptr;
    rewardErrorCallback = nullptr;
}

// ---- developer keys ----

void Ads::Update() {
    // Checked each frame: the keys work only when enabled, and only on the live object, so a
    // duplicate cannot act on the same key press.
    if (!DevKeysEnabled || Instance() != this) return;
    eng::InputSystem* input = eng::InputSystem::Current();
    if (input == nullptr) return;
    const eng::InputState& keys = input->State();
    if (keys.GetKeyDown(eng::Key::F1)) {
        eng::Debug::Log("ads (developer): interstitial requested");
        // Goes straight to the unpaced call, so the level and time limits do not get in the way of
        // trying an ad.
        if (!ShowInterstitialNow([] { eng::Debug::Log("ads (developer): interstitial closed"); }, "dev"))
            eng::Debug::Log("ads (developer): no interstitial is ready");
    }
    if (keys.GetKeyDown(eng::Key::F2)) {
        eng::Debug::Log("ads (developer): rewarded ad requested");
        const bool shown =
            ShowRewardAd([] { eng::Debug::Log("ads (developer): reward granted"); },
                         [] { eng::Debug::Log("ads (developer): rewarded ad dismissed"); }, "dev",
                         [] { eng::Debug::Log("ads (developer): rewarded ad failed"); });
        if (!shown) eng::Debug::Log("ads (developer): no rewarded ad is ready");
    }
    // Turning ads off this way still depends on AdsOffAllowed; SetAdsOff logs the refusal.
    if (keys.GetKeyDown(eng::Key::F7)) SetAdsOff(!IsAdsOff());
}

}  // namespace brawl
