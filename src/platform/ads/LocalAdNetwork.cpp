/*
 * Simulates an ad network with house ads drawn in the game. Initialisation, loading and most
 * notifications are queued as timers, and Tick runs them on unscaled time, driven by a clock
 * component in the persistent scene. A unit goes from empty through loading to ready, and showing
 * it empties it again. While an ad is up, one screen record holds its widgets, elapsed time and
 * reward state, and the game's time, input and audio are held until it closes.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdWidgets.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/RecordFile.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"

namespace eng {

namespace {

constexpr int kAdSortOrder = 1000;  // above every game canvas and the consent dialog

// The network's clock: lives in the scene that survives scene changes and ticks the network each frame
// on unscaled time.
class LocalAdNetworkClock final : public Component {
public:
    // Set by EnsureClock and cleared by the network's destructor; the clock's object may live
    // longer than the network, and then ticks nothing.
    LocalAdNetwork* network = nullptr;
    void Update() override {
        if (network != nullptr) network->Tick(Time::UnscaledDeltaTime());
    }
};

std::string Describe(bool on) {
    return on ? "on" : "off";
}

}  // namespace

void HouseAdCard::DeclareFields(Fields<HouseAdCard>& f) {
    f.Add("title", &HouseAdCard::title)
        .Add("callToAction", &HouseAdCard::callToAction)
        .Add("picture", &HouseAdCard::picture)
        .Add("color", &HouseAdCard::color)
        .Add("pictureColor", &HouseAdCard::pictureColor);
}

void LocalAdNetworkSettings::DeclareFields(Fields<LocalAdNetworkSettings>& f) {
    f.Add("initSeconds", &LocalAdNetworkSettings::initSeconds)
        .Add("loadSeconds", &LocalAdNetworkSettings::loadSeconds)
        .Add("fillRate", &LocalAdNetworkSettings::fillRate)
        .Add("loadFailureRate", &LocalAdNetworkSettings::loadFailureRate)
        .Add("displayFailureRate", &LocalAdNetworkSettings::displayFailureRate)
        .Add("offline", &LocalAdNetworkSettings::offline)
        .Add("consentDialogState", &LocalAdNetworkSettings::consentDialogState)
        .Add("interstitialCountdown", &LocalAdNetworkSettings::interstitialCountdown)
        .Add("rewardedSeconds", &LocalAdNetworkSettings::rewardedSeconds)
        .Add("cards", &LocalAdNetworkSettings::cards);
}

// Turns the designer's word into the enum. An unrecognised word is logged and read as unknown, so
// a typing error does not stop the game; Check refuses the same word with an exception.
AdNetwork::ConsentDialogState LocalAdNetworkSettings::ConsentState() const {
    if (consentDialogState == "applies") return AdNetwork::ConsentDialogState::Applies;
    if (consentDialogState == "does_not_apply") return AdNetwork::ConsentDialogState::DoesNotApply;
    if (consentDialogState != "unknown")
        Debug::LogError(std::string(AssetPath) + ": consentDialogState '" + consentDialogState +
                        "' is not applies, does_not_apply or unknown; taken as unknown");
    return AdNetwork::ConsentDialogState::Unknown;
}

// Validates the settings asset and throws at the first bad value, with the path and, for a bad
// field, its name in the message. Load does not call it, so the constructor brings the values into
// range by itself.
void LocalAdNetworkSettings::Check(AssetDatabase& db, const std::string& path) {
    if (path != AssetPath) throw AssetError(path + ": the ads folder holds only " + AssetPath);
    const auto settings = ReadRecordFile<LocalAdNetworkSettings>(db, path);
    auto fraction = [&](const char* field, float v) {
        // Written as a negated range test so that NaN fails too: every comparison with NaN is
        // false, and "v < 0 || v > 1" would let it pass.
        if (!(v >= 0.0f && v <= 1.0f))
            throw AssetError(path + ": " + field + ": expected a fraction from 0 to 1");
    };
    fraction("fillRate", settings->fillRate);
    fraction("loadFailureRate", settings->loadFailureRate);
    fraction("displayFailureRate", settings->displayFailureRate);
    for (const char* field : {"initSeconds", "loadSeconds", "interstitialCountdown", "rewardedSeconds"}) {
        // Comparing through std::string compares the characters; two plain char pointers would
        // compare addresses.
        const float v = field == std::string("initSeconds")             ? settings->initSeconds
                        : field == std::string("loadSeconds")           ? settings->loadSeconds
                        : field == std::string("interstitialCountdown") ? settings->interstitialCountdown
                                                                        : settings->rewardedSeconds;
        if (!(v >= 0.0f && v < 3600.0f))
            throw AssetError(path + ": " + field + ": expected seconds from 0 to 3600");
    }
    const std::string& state = settings->consentDialogState;
    if (state != "applies" && state != "does_not_apply" && state != "unknown")
        throw AssetError(path + ": consentDialogState: expected applies, does_not_apply or unknown, not '" +
                         state + "'");
}

// Falls back to default settings, with an error in the log, when no database is open or the file
// cannot be read, so the caller gets usable settings either way.
LocalAdNetworkSettings LocalAdNetworkSettings::Load(AssetDatabase* db) {
    if (db == nullptr) {
        Debug::LogError(std::string(AssetPath) +
                        ": no assets folder is open; the ad network uses its defaults");
        return {};
    }
    try {
        return *ReadRecordFile<LocalAdNetworkSettings>(*db, AssetPath);
    } catch (const std::exception& e) {
        Debug::LogError(std::string(e.what()) + "; the ad network uses its defaults");
        return {};
    }
}

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)), random_(seed ^ 0x6164736e6574ULL) {
    // Out-of-range designer values are taken to the nearest sound one (the assets check names them).
    auto clamp01 = [](float& v) { v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); };
    for (float* seconds : {&settings_.initSeconds, &settings_.loadSeconds, &settings_.interstitialCountdown,
                           &settings_.rewardedSeconds})
        *seconds = std::clamp(std::isfinite(*seconds) ? *seconds : 0.0f, 0.0f, 3600.0f);
    clamp01(settings_.fillRate);
    clamp01(settings_.loadFailureRate);
    clamp01(settings_.displayFailureRate);
    // At least one card must exist: OpenScreen picks a card modulo the number of cards, which
    // would divide by zero on an empty list.
    if (settings_.cards.empty()) {
        HouseAdCard card;
        card.title = "Play more, win more!";
        card.callToAction = "PLAY";
        card.picture = "star";
        settings_.cards.push_back(card);
    }
}

// Detaches the clock and, if an ad is still up, gives time, input and audio back to the game. The
// screen has to go as well, because its button listeners hold a pointer to this network. No hidden
// notification is raised here.
LocalAdNetwork::~LocalAdNetwork() {
    if (auto* clock = static_cast<LocalAdNetworkClock*>(clock_.Get())) clock->network = nullptr;
    if (screen_.active) {
        screen_.freeze.Release();
        PauseGame(false);
        if (GameObject* root = screen_.root.Get()) Destroy(root);
    }
}

double LocalAdNetwork::Roll() {
    // Keeps the top 53 bits of a 64-bit draw, as many as a double holds exactly, and divides by 2
    // to the 53rd. The result is at least 0 and below 1, so "Roll() < rate" cannot succeed at rate
    // 0 and cannot fail at rate 1.
    return static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
}

// Queues an action for a later point in Tick and does not run it here. That is how a call such as
// Show reports a failure after it has returned, even with a delay of 0. Negative delays count as
// 0.
void LocalAdNetwork::After(float seconds, std::function<void()> action) {
    EnsureClock();
    timers_.push_back({std::max(0.0f, seconds), std::move(action)});
}

void LocalAdNetwork::EnsureClock() {
    // A new clock is made on first need and again if the old one has been destroyed. Without an
    // engine there is none, and timers advance only when Tick is called directly; each later After
    // tries again.
    if (clock_) return;
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return;
    GameObject* object = engine->PersistentScene().CreateObject("LocalAdNetwork");
    auto* clock = object->AddComponent<LocalAdNetworkClock>();
    clock->network = this;
    clock_ = clock;
}

void LocalAdNetwork::Initialize() {
    // Repeated calls do nothing while a start is pending or once it is done.
    if (initialized_ || initializing_) return;
    if (key_.empty()) {
        Debug::LogError("ads: no SDK key is set; the ad network does not initialise");
        return;
    }
    // Only marks the request. Tick starts the delay when the network is online, so a start made
    // offline simply waits.
    initializing_ = true;
    EnsureClock();
    Debug::Log("ads: local ad network initialising");
}

// Starts loading a unit and reports the outcome later through the loaded or failed notification. A
// call for a unit already loading or ready is ignored and raises nothing of its own.
void LocalAdNetwork::Load(Kind kind, const std::string& unit) {
    const char* what = kind == Kind::Interstitial ? "interstitial" : "rewarded";
    auto fail = [this, kind, unit](const std::string& reason) {
        After(0.0f, [this, kind, unit, reason] {
            // Emptied before the listeners run, so one that calls Load again from the notification
            // is not turned away as already loading.
            Units(kind)[unit].state = UnitState::Empty;
            if (kind == Kind::Interstitial) {
                interstitialLoadFailed.Raise(unit, reason);
            } else {
                rewardedLoadFailed.Raise(unit, reason);
            }
        });
    };
    if (!initialized_) {
        fail("the ad network is not initialised");
        return;
    }
    Unit& u = Units(kind)[unit];
    if (u.state != UnitState::Empty) return;  // already loading or loaded
    u.state = UnitState::Loading;
    if (Offline()) {
        // A real network would time out; a short wait keeps retry series visible.
        u.state = UnitState::Empty;
        fail("no connection");
        return;
    }
    Debug::Log(std::string("ads: loading ") + what + " '" + unit + "'");
    // The outcome is decided when the wait ends, not now, so going offline during the wait still
    // fails the load.
    After(settings_.loadSeconds, [this, kind, unit] { FinishLoad(kind, unit); });
}

void LocalAdNetwork::FinishLoad(Kind kind, const std::string& unit) {
    Unit& u = Units(kind)[unit];
    // Only a unit still loading may finish; a timer that finds any other state has nothing to
    // decide.
    if (u.state != UnitState::Loading) return;
    std::string reason;
    // The causes are tried in order and the first one wins. With a failure rate of 0.1 and a fill
    // rate of 0.8, about 10% end in a load error, 18% (0.9 x 0.2) in no fill and 72% become ready.
    // A forced flag decides without drawing a random number.
    if (Offline()) {
        reason = "no connection";
    } else if (forceLoadFailures || Roll() < settings_.loadFailureRate) {
        reason = "load error";
    } else if (forceNoFill || Roll() >= settings_.fillRate) {
        reason = "no fill";
    }
    if (reason.empty()) {
        // Set before raising, so a listener may show the ad straight from the loaded notification.
        u.state = UnitState::Ready;
        if (kind == Kind::Interstitial) {
            interstitialLoaded.Raise(unit);
        } else {
            rewardedLoaded.Raise(unit);
        }
        return;
    }
    // Emptied before the failure is raised, which lets a listener retry at once.
    u.state = UnitState::Empty;
    Debug::Log(std::string("ads: ") + (kind == Kind::Interstitial ? "interstitial" : "rewarded") + " '" +
               unit + "' failed to load: " + reason);
    if (kind == Kind::Interstitial) {
        interstitialLoadFailed.Raise(unit, reason);
    } else {
        rewardedLoadFailed.Raise(unit, reason);
    }
}

bool LocalAdNetwork::IsReady(Kind kind, const std::string& unit) const {
    const auto& units = kind == Kind::Interstitial ? interstitials_ : rewarded_;
    // Uses find because asking about an unknown unit must not add an entry; such a unit is simply
    // not ready.
    auto it = units.find(unit);
    return it != units.end() && it->second.state == UnitState::Ready;
}

// Opens a loaded ad, or reports why it could not. Failures are logged now and raised from a timer.
void LocalAdNetwork::Show(Kind kind, const std::string& unit) {
    auto failDisplay = [this, kind, unit](const std::string& reason) {
        Debug::Log(std::string("ads: ") + (kind == Kind::Interstitial ? "interstitial" : "rewarded") + " '" +
                   unit + "' failed to display: " + reason);
        After(0.0f, [this, kind, unit, reason] {
            if (kind == Kind::Interstitial) {
                interstitialDisplayFailed.Raise(unit, reason);
            } else {
                rewardedDisplayFailed.Raise(unit, reason);
            }
        });
    };
    if (!IsReady(kind, unit)) {
        failDisplay("no ad is loaded");
        return;
    }
    // Tested before the unit is used up, so an ad refused because another one is showing stays
    // ready for later.
    if (screen_.active) {
        failDisplay("another ad is on screen");
        return;
    }
    // Done before the display roll: a display error also uses up the ad, and the unit must be
    // loaded again.
    Units(kind)[unit].state = UnitState::Empty;  // an ad is shown once
    if (forceDisplayFailures || Roll() < settings_.displayFailureRate) {
        failDisplay("display error");
        return;
    }
    OpenScreen(kind, unit);
    // The screen is already open here; just the notification waits for the timer.
    After(0.0f, [this, kind, unit] {
        if (kind == Kind::Interstitial) {
            interstitialDisplayed.Raise(unit);
        } else {
            rewardedDisplayed.Raise(unit);
        }
    });
}

// Advances everything by one frame: developer keys, a pending start, due timers, then the open ad.
// It takes unscaled time because an open ad holds the game's time scale.
void LocalAdNetwork::Tick(float unscaledDelta) {
    if (devKeys_) PollDevKeys();
    // The timer queued here is counted down in this same tick. With a delay of 0.5 and a frame of
    // 0.1 it has 0.4 left afterwards, and with a delay of 0 it runs in this tick.
    if (initializing_ && !Offline()) {
        // Initialisation waits while offline, as a real network's start-up request would.
        After(settings_.initSeconds, [this] {
            // Initialize can be called again during the delay, since initializing_ is already
            // false by then. The second timer stops here, so the notification is raised once.
            if (initialized_) return;
            initialized_ = true;
            Configuration config;
            config.consentDialogState = settings_.ConsentState();
            Debug::Log("ads: local ad network initialised");
            initialised.Raise(config);
        });
        // Cleared once the timer is queued; otherwise each further tick would queue another.
        initializing_ = false;
    }
    // Timers added while running wait for the next tick.
    std::vector<Timer> due;
    for (Timer& t : timers_) t.remaining -= unscaledDelta;
    // The stable form keeps the order in which timers were added, so due actions run in that
    // order. The small tolerance treats a remainder left by float rounding as finished.
    auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                       [](const Timer& t) { return t.remaining > 1e-6f; });
    // Due timers leave the list before any of them runs. An action may call After, and growing
    // timers_ while looping over it would invalidate the loop.
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    for (Timer& t : due) t.action();
    if (screen_.active) UpdateScreen(unscaledDelta);
}

// Blocks or restores the game's input and audio together. Either may be absent: there may be no
// input system, and pauseAudio may be unset. Every call with true from OpenScreen is matched by
// one with false in CloseScreen or the destructor.
void LocalAdNetwork::PauseGame(bool paused) {
    if (InputSystem* input = InputSystem::Current()) input->SetGameInputBlocked(paused);
    if (pauseAudio) pauseAudio(paused);
}

void LocalAdNetwork::PollDevKeys() {
    InputSystem* input = InputSystem::Current();
    if (input == nullptr) return;
    const InputState& keys = input->State();
    struct Toggle {
        Key key;
        bool* flag;
        const char* name;
    };
    // The flags act on later decisions: with "no fill" on, a load that passes the earlier tests in
    // FinishLoad ends in no fill whatever the fill rate. Pressing the key again turns it off.
    const Toggle toggles[] = {{Key::F3, &forceOffline, "offline"},
                              {Key::F4, &forceNoFill, "no fill"},
                              {Key::F5, &forceLoadFailures, "load failures"},
                              {Key::F6, &forceDisplayFailures, "display failures"}};
    for (const Toggle& t : toggles) {
        if (!keys.GetKeyDown(t.key)) continue;
        *t.flag = !*t.flag;
        Debug::Log(std::string("ads (developer): forced ") + t.name + " " + Describe(*t.flag));
    }
}

void LocalAdNetwork::OpenScreen(Kind kind, const std::string& unit) {
    Engine* engine = Engine::CurrentOrNull();
    // Starts from a fresh record so that no elapsed time, reward mark or widget reference of the
    // last ad carries over.
    screen_ = Screen{};
    screen_.active = true;
    screen_.kind = kind;
    screen_.unit = unit;
    screen_.length = kind == Kind::Interstitial ? std::max(0.0f, settings_.interstitialCountdown)
                                                : std::max(0.0f, settings_.rewardedSeconds);
    screen_.freeze = TimeScaleHold("ad screen");
    PauseGame(true);
    // Without an engine the ad still counts as active and runs its time, just without widgets;
    // UpdateScreen therefore tests each reference before using it.
    if (engine == nullptr) return;

    // Cards take turns and wrap around: with three cards, a counter of 3 picks index 0 again.
    const HouseAdCard& card = settings_.cards[nextCard_++ % settings_.cards.size()];
    using namespace adwidgets;
    GameObject* root = ScreenRoot(engine->PersistentScene(), "AdScreen", kAdSortOrder);
    screen_.root = root;
    // The backdrop takes every pointer: nothing under the ad can be pressed.
    AddImage(*Fill(*root, "Backdrop"), "white_square", {0.02f, 0.02f, 0.05f, 0.97f});
    GameObject* panel = Node(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 1400.0f});
    AddPanel(*panel, card.color);
    AddLabel(*Node(*panel, "Badge", {0.0f, 1.0f}, {0.0f, 1.0f}, {190.0f, -60.0f}, {320.0f, 70.0f}),
             kind == Kind::Interstitial ? "AD" : "REWARDED AD", 34.0f, {1.0f, 1.0f, 1.0f, 0.7f});
    AddLabel(*Node(*panel, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -210.0f}, {-120.0f, 180.0f}),
             card.title, 80.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    AddImage(*Node(*panel, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {520.0f, 520.0f}),
             card.picture.empty() ? "star" : card.picture, card.pictureColor)
        ->preserveAspect = true;
    Button* cta =
        AddButton(*Node(*panel, "CallToAction", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 380.0f}, {600.0f, 150.0f}),
                  card.callToAction.empty() ? "PLAY" : card.callToAction, 64.0f, {0.2f, 0.75f, 0.3f, 1.0f});
    cta->onClick.AddListener([this] { ClickAd(); });

    GameObject* countdown =
        Node(*panel, "Countdown", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 230.0f}, {-120.0f, 80.0f});
    screen_.countdown = AddLabel(*countdown, "", 44.0f, {1.0f, 1.0f, 1.0f, 0.9f});
    // Just rewarded ads get a progress bar; for an interstitial screen_.fill stays empty.
    if (kind == Kind::Rewarded) {
        GameObject* bar =
            Node(*panel, "Progress", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 130.0f}, {-160.0f, 60.0f});
        AddImage(*bar, "progress_frame", {0.1f, 0.1f, 0.15f, 1.0f})->imageType = Image::Type::Sliced;
        Image* fill = AddImage(*Fill(*bar, "Fill"), "progress_fill", {1.0f, 0.8f, 0.2f, 1.0f});
        fill->imageType = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->SetFillAmount(0.0f);
        screen_.fill = fill;
    }
    GameObject* close =
        Node(*root, "Close", {1.0f, 1.0f}, {1.0f, 1.0f}, {-120.0f, -110.0f}, {180.0f, 110.0f});
    Button* closeButton = AddButton(*close, "CLOSE", 40.0f, {0.25f, 0.25f, 0.3f, 0.95f});
    closeButton->onClick.AddListener([this] { CloseAd(); });
    // An interstitial's close button appears after its countdown; a rewarded ad can be closed at any
    // time (early means no reward).
    close->SetActive(kind == Kind::Rewarded || screen_.length <= 0.0f);
    screen_.closeNode = close;
    // A step of zero seconds writes the first countdown text now, so the label is not blank until
    // the next tick.
    UpdateScreen(0.0f);
}

// Moves the open ad forward by dt. An interstitial counts down to its close button, while a
// rewarded ad fills its bar and then grants the reward.
void LocalAdNetwork::UpdateScreen(float dt) {
    screen_.elapsed += dt;
    const float left = std::max(0.0f, screen_.length - screen_.elapsed);
    auto* label = static_cast<Label*>(screen_.countdown.Get());
    if (screen_.kind == Kind::Interstitial) {
        if (left <= 0.0f) {
            if (auto* close = static_cast<GameObject*>(screen_.closeNode.Get())) close->SetActive(true);
            if (label != nullptr) label->SetText("");
        } else if (label != nullptr) {
            // Rounded up, so the text does not reach 0 early: 5 seconds with 1.3 elapsed leaves
            // 3.7 and reads "Close in 4".
            label->SetText("Close in " + std::to_string(static_cast<int>(std::ceil(left))));
        }
        return;
    }
    if (auto* fill = static_cast<Image*>(screen_.fill.Get()))
        fill->SetFillAmount(screen_.length > 0.0f ? std::min(1.0f, screen_.elapsed / screen_.length) : 1.0f);
    // The mark makes the reward come once per screen, although left stays at 0 on every later
    // tick. The ad remains open until the player closes it.
    if (left <= 0.0f && !screen_.rewarded) {
        screen_.rewarded = true;
        if (label != nullptr) label->SetText("Reward earned!");
        rewardedReceivedReward.Raise(screen_.unit);
    } else if (!screen_.rewarded && label != nullptr) {
        label->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    }
}

// An interstitial can be closed from the moment its countdown ends, the same moment at which
// UpdateScreen reveals the button. A rewarded ad can be closed at any time.
bool LocalAdNetwork::CanCloseAd() const {
    if (!screen_.active) return false;
    return screen_.kind == Kind::Rewarded || screen_.elapsed >= screen_.length;
}

float LocalAdNetwork::AdSecondsLeft() const {
    if (!screen_.active) return 0.0f;
    return std::max(0.0f, screen_.length - screen_.elapsed);
}

GameObject* LocalAdNetwork::AdScreenObject() const {
    return screen_.active ? screen_.root.Get() : nullptr;
}

std::optional<glm::vec2> LocalAdNetwork::CloseButtonScreenCentre() const {
    const auto* close = static_cast<GameObject*>(screen_.closeNode.Get());
    // The close button is inactive during an interstitial's countdown, and then there is no place
    // to tap.
    if (!screen_.active || close == nullptr || !close->ActiveInHierarchy()) return std::nullopt;
    const UIRect* rect = close->GetComponent<UIRect>();
    if (rect == nullptr) return std::nullopt;
    const glm::vec4 r = rect->ScreenRect();
    return glm::vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
}

void LocalAdNetwork::ClickAd() {
    if (!screen_.active) return;
    Debug::Log("ads: house ad clicked ('" + screen_.unit + "')");
    // An interstitial click is just logged, as AdNetwork has a clicked notification for rewarded
    // ads alone.
    if (screen_.kind == Kind::Rewarded) rewardedClicked.Raise(screen_.unit);
}

void LocalAdNetwork::CloseAd() {
    if (!CanCloseAd()) return;
    CloseScreen();
}

// Takes the screen down and gives the game back its time, input and audio before telling the
// listeners.
void LocalAdNetwork::CloseScreen() {
    // Kind and unit are copied because the record is reset below, before the notification that
    // needs them.
    const Kind kind = screen_.kind;
    const std::string unit = screen_.unit;
    if (GameObject* root = screen_.root.Get()) Destroy(root);
    screen_.freeze.Release();
    PauseGame(false);
    // Reset before raising hidden, so a listener that shows the next ad right away is not refused
    // because one is still on screen.
    screen_ = Screen{};
    if (kind == Kind::Interstitial) {
        interstitialHidden.Raise(unit);
    } else {
        rewardedHidden.Raise(unit);
    }
}

}  // namespace eng
