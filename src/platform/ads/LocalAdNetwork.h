#pragma once
// The ad network the desktop game ships with: no servers, house ads drawn with our own widgets from the
// designer data in assets/ads/AdNetwork.json. It behaves like a real network as far as the game can tell:
// initialisation and loads take time, loads can fail or find no ad (fill rate), shows can fail, the
// network can be offline, and the consent-dialog state is the designer's choice ("applies" unless set).
//
// An interstitial covers the screen with a countdown and then a close button. A rewarded ad shows a
// progress bar over its length; closing it before the end dismisses it without a reward, once the bar is
// full the reward is granted and closing it ends it. While an ad shows the game's time scale is 0 and its
// canvas sits above every other one with a backdrop that takes every pointer, and the game's keys and
// pointers are blocked, so input reaches only the ad; the time scale the game had is given back when it
// closes.
//
// With developer keys on (--dev runs) F3 toggles offline, F4 no fill, F5 load failures and F6 display
// failures, each logged; the keys steer nothing in the game.
//
// Its clock is a small component it puts into the scene that survives scene changes: timers run on
// unscaled time, so ads load and count down while the game is paused.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ads/AdNetwork.h"
#include "platform/base/Object.h"
#include "platform/time/TimeScaleHold.h"

namespace eng {

class AssetDatabase;
class GameObject;
template <class Owner>
class Fields;

// One house-ad card: what an ad screen shows.
struct HouseAdCard {
    std::string title;                          // large text at the top
    std::string callToAction;                   // the button caption
    std::string picture;                        // a UI sprite name ("star", "coin", ...), default "star"
    glm::vec4 color{0.15f, 0.35f, 0.8f, 1.0f};  // card background, default blue
    glm::vec4 pictureColor{1.0f, 0.85f, 0.2f, 1.0f};  // tint of the picture, default gold
    static void DeclareFields(Fields<HouseAdCard>& f);
};

// The network's designer settings.
struct LocalAdNetworkSettings {
    float initSeconds = 0.5f;         // until "initialised", unscaled seconds, default 0.5
    float loadSeconds = 1.5f;         // per load, unscaled seconds, default 1.5
    float fillRate = 1.0f;            // chance that a load finds an ad, 0..1, default 1
    float loadFailureRate = 0.0f;     // chance that a load fails with an error, 0..1, default 0
    float displayFailureRate = 0.0f;  // chance that a show fails, 0..1, default 0
    bool offline = false;             // no connection: no initialisation, every load fails; default false
    std::string consentDialogState = "applies";  // "applies", "does_not_apply" or "unknown"
    float interstitialCountdown = 5.0f;          // seconds before the close button shows, default 5
    float rewardedSeconds = 10.0f;               // length of a rewarded ad, seconds, default 10
    std::vector<HouseAdCard> cards;              // shown in turn; a built-in card when empty

    static void DeclareFields(Fields<LocalAdNetworkSettings>& f);
    AdNetwork::ConsentDialogState ConsentState() const;

    static constexpr const char* AssetPath = "ads/AdNetwork.json";
    // The settings from the assets folder; a missing or bad file is logged and gives the defaults.
    static LocalAdNetworkSettings Load(AssetDatabase* db);
    // Reads and checks the file for the assets check: throws AssetError naming the file and the field.
    static void Check(AssetDatabase& db, const std::string& path);
};

class LocalAdNetwork final : public AdNetwork {
public:
    explicit LocalAdNetwork(LocalAdNetworkSettings settings, std::uint64_t seed = 1);
    ~LocalAdNetwork() override;

    void SetSdkKey(const std::string& key) override { key_ = key; }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    bool HasUserConsent() const override { return consent_; }
    void SetHasUserConsent(bool consent) override { consent_ = consent; }
    void LoadInterstitial(const std::string& adUnitId) override { Load(Kind::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(Kind::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) override { Show(Kind::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(Kind::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return IsReady(Kind::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(Kind::Rewarded, adUnitId); }
    bool IsInternetReachable() const override { return !Offline(); }

    // Advances the timers and the ad on screen; the network's clock component calls it every frame.
    void Tick(float unscaledDelta);

    // Developer forcing (keys or tests): each overrides the designer's setting while on.
    bool forceOffline = false;
    bool forceNoFill = false;
    bool forceLoadFailures = false;
    bool forceDisplayFailures = false;
    void SetDevKeysEnabled(bool on) { devKeys_ = on; }
    // Called with true when an ad opens and false when it closes, to pause the game's sound. Seam: the
    // engine has no audio device module yet (AudioDevice); until it has, nothing is connected here.
    std::function<void(bool paused)> pauseAudio;

    const LocalAdNetworkSettings& Settings() const { return settings_; }
    bool IsShowingAd() const { return screen_.active; }
    // The ad on screen: its close button / call-to-action as a tap would press them (bot, tests).
    bool CanCloseAd() const;
    void CloseAd();
    void ClickAd();
    // Seconds left on the countdown (interstitial) or until the reward (rewarded); 0 when none.
    float AdSecondsLeft() const;
    GameObject* AdScreenObject() const;
    // Where a finger presses the ad's close button, once it shows (after an interstitial's countdown).
    std::optional<glm::vec2> CloseButtonScreenCentre() const;

private:
    enum class Kind { Interstitial, Rewarded };
    enum class UnitState { Empty, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Empty;
        float remaining = 0.0f;
    };
    struct Timer {
        float remaining = 0.0f;
        std::function<void()> action;
    };
    struct Screen {
        bool active = false;
        Kind kind = Kind::Interstitial;
        std::string unit;
        float elapsed = 0.0f;
        float length = 0.0f;
        bool rewarded = false;  // the reward was granted
        TimeScaleHold freeze;   // the game stands still behind the screen
        Ref<GameObject> root;
        Ref<Object> countdown;  // Label
        Ref<Object> closeNode;  // GameObject
        Ref<Object> fill;       // Image
    };

    bool Offline() const { return forceOffline || settings_.offline; }
    void Load(Kind kind, const std::string& unit);
    bool IsReady(Kind kind, const std::string& unit) const;
    void Show(Kind kind, const std::string& unit);
    void FinishLoad(Kind kind, const std::string& unit);
    void After(float seconds, std::function<void()> action);
    void EnsureClock();
    void OpenScreen(Kind kind, const std::string& unit);
    void UpdateScreen(float dt);
    void CloseScreen();
    void PollDevKeys();
    void PauseGame(bool paused);
    double Roll();
    std::map<std::string, Unit>& Units(Kind kind) {
        return kind == Kind::Interstitial ? interstitials_ : rewarded_;
    }

    LocalAdNetworkSettings settings_;
    std::string key_;  // never logged
    bool initializing_ = false;
    bool initialized_ = false;
    bool consent_ = false;
    bool devKeys_ = false;
    std::map<std::string, Unit> interstitials_;
    std::map<std::string, Unit> rewarded_;
    std::vector<Timer> timers_;
    Screen screen_;
    std::size_t nextCard_ = 0;
    std::mt19937_64 random_;
    Ref<Object> clock_;
};

}  // namespace eng
