// The desktop ad network headless: its timings, fill and failures, and the ad screens it puts up (time
// paused, every pointer taken, the close rules of each kind).

#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ads/ConsentDialog.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldReader.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/time/TimeScaleHold.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "platform/window/ExternalLinks.h"
#include "support/AssetFolder.h"
#include "support/TestEvents.h"

namespace eng {
namespace {

// Runs the network on a headless engine whose clock moves only through Seconds. A test adjusts
// settings first, then calls Make for a network not yet initialised or Ready for one with both ads
// loaded. What the network reports goes into log in order of arrival, and most tests judge it by
// that text.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and its scale are shared by the process, so they are put back to a known state
        // before each test and the scale again after it.
        Time::Reset();
        Time::SetTimeScale(1.0f);
        // The pointer positions used in the tests are points on this 540x960 screen.
        Canvas::SetScreenSize({540.0f, 960.0f});
        engine.AddSystem(ui);
        engine.AddSystem(input);
        engine.SetHeadless(true);
        engine.CreateScene("Game");
        // The waits in the tests are chosen around these times: 0.6 s is just past initialising,
        // 1.1 s just past a load and 4.1 s just past the rewarded bar.
        settings.initSeconds = 0.5f;
        settings.loadSeconds = 1.0f;
        settings.interstitialCountdown = 3.0f;
        settings.rewardedSeconds = 4.0f;
    }
    void TearDown() override {
        // The network goes first, while the engine that holds its ad screen and the systems
        // serving it are still there.
        net.reset();
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        engine.RemoveSystem(ui);
        engine.RemoveSystem(input);
        Time::SetTimeScale(1.0f);
    }
    // Builds a network from the settings as they are now, so later changes to the fixture's
    // settings are not meant for it. A second call in the same test destroys the previous network
    // with its ads, but the log keeps its lines until the test clears it.
    LocalAdNetwork& Make() {
        net = std::make_unique<LocalAdNetwork>(settings, 7);
        net->SetSdkKey("test-key");
        Record();
        return *net;
    }
    // The handlers hang on one network's events, so each new network has to be subscribed to
    // again. Lines starting with "i" belong to interstitials and those with "r" to rewarded ads.
    void Record() {
        net->initialised.Subscribe([this](const AdNetwork::Configuration& c) {
            // The consent state is logged as its enum number, so does_not_apply appears as 2.
            log.push_back("initialised " + std::to_string(static_cast<int>(c.consentDialogState)));
        });
        net->interstitialLoaded.Subscribe([this](const std::string&) { log.push_back("i loaded"); });
        net->interstitialLoadFailed.Subscribe(
            [this](const std::string&, const std::string& why) { log.push_back("i load failed: " + why); });
        net->interstitialDisplayed.Subscribe([this](const std::string&) { log.push_back("i displayed"); });
        net->interstitialDisplayFailed.Subscribe([this](const std::string&, const std::string& why) {
            log.push_back("i display failed: " + why);
        });
        net->interstitialHidden.Subscribe([this](const std::string&) { log.push_back("i hidden"); });
        net->rewardedLoaded.Subscribe([this](const std::string&) { log.push_back("r loaded"); });
        net->rewardedDisplayed.Subscribe([this](const std::string&) { log.push_back("r displayed"); });
        net->rewardedReceivedReward.Subscribe([this](const std::string&) { log.push_back("r reward"); });
        net->rewardedHidden.Subscribe([this](const std::string&) { log.push_back("r hidden"); });
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest frame count. A plain cast cuts off, so a quotient
        // that comes out as 29.999 would run 29 frames instead of 30 and could stop just short of
        // a deadline.
        const int frames = static_cast<int>(s / Time::FixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(Time::FixedDeltaTime);
    }
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Initialising takes 0.5 s and is given 0.6. The two loads then run side by side, so 1.1 s is
    // enough for both. Afterwards "inter" and "reward" are ready to show.
    LocalAdNetwork& Ready() {
        LocalAdNetwork& n = Make();
        n.Initialize();
        Seconds(0.6f);
        n.LoadInterstitial("inter");
        n.LoadRewardedAd("reward");
        Seconds(1.1f);
        return n;
    }

    // Declared before the references below because they are bound to its parts. Being first it is
    // also destroyed last, after the network and the settings.
    Runtime runtime;
    UIInput& ui = *runtime.uiInput();
    InputSystem& input = *runtime.input();
    Engine& engine = runtime.engine();
    LocalAdNetworkSettings settings;
    std::unique_ptr<LocalAdNetwork> net;
    std::vector<std::string> log;
};

TEST_F(LocalAdNetworkTest, InitialisesAfterItsTimeWithTheDesignersConsentState) {
    settings.consentDialogState = "does_not_apply";
    LocalAdNetwork& n = Make();
    n.Initialize();
    // 0.4 s is short of the 0.5 s needed, and the next 0.2 s carries the total past it.
    Seconds(0.4f);
    EXPECT_FALSE(n.IsInitialized());
    Seconds(0.2f);
    EXPECT_TRUE(n.IsInitialized());
    EXPECT_EQ(log, (std::vector<std::string>{"initialised 2"}));
    // Read from freshly made settings, since the fixture's own were changed above.
    EXPECT_EQ(LocalAdNetworkSettings().ConsentState(), AdNetwork::ConsentDialogState::Applies)
        << "the default";
}

TEST_F(LocalAdNetworkTest, WithoutAKeyOrOfflineItNeverInitialises) {
    LocalAdNetwork& n = Make();
    // Make has already set a key, so it is taken away again here.
    n.SetSdkKey("");
    n.Initialize();
    // Four times the normal initialising time, so a network that was merely slow would be caught.
    Seconds(2.0f);
    EXPECT_FALSE(n.IsInitialized());
    n.SetSdkKey("k");
    n.forceOffline = true;
    n.Initialize();
    Seconds(2.0f);
    EXPECT_FALSE(n.IsInitialized());
    EXPECT_FALSE(n.IsInternetReachable());
    n.forceOffline = false;
    // Initialize is not called again: the request made while offline stays pending and completes
    // by itself. 0.6 s is enough even if the wait begins only now.
    Seconds(0.6f);
    EXPECT_TRUE(n.IsInitialized()) << "once the connection is back";
}

TEST_F(LocalAdNetworkTest, LoadsTakeTheirTimeAndFailOnNoFillLoadErrorsOrNoConnection) {
    struct Case {
        const char* name;
        float fill;
        bool loadFailures;
        bool offline;
        const char* expected;
    };
    const Case cases[] = {{"filled", 1.0f, false, false, "i loaded"},
                          {"no fill", 0.0f, false, false, "i load failed: no fill"},
                          {"load errors", 1.0f, true, false, "i load failed: load error"},
                          {"offline", 1.0f, false, true, "i load failed: no connection"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill rate goes in through the settings and so must be set before Make, unlike the
        // two force switches, which are set on the running network.
        settings.fillRate = c.fill;
        log.clear();
        LocalAdNetwork& n = Make();
        n.Initialize();
        Seconds(0.6f);
        // Switched on only after initialising, because an offline network would never get that
        // far.
        n.forceLoadFailures = c.loadFailures;
        n.forceOffline = c.offline;
        n.LoadInterstitial("inter");
        // Without a connection the load fails early. That case skips this wait and gets only the
        // 0.2 s below, far less than the one second of a load, so it passes only if the failure
        // comes at once or nearly so.
        if (!c.offline) {
            Seconds(0.9f);
            EXPECT_FALSE(n.IsInterstitialReady("inter")) << "still loading";
        }
        Seconds(0.2f);
        EXPECT_EQ(log.back(), c.expected);
        EXPECT_EQ(n.IsInterstitialReady("inter"), std::string(c.expected) == "i loaded");
    }
}

TEST_F(LocalAdNetworkTest, AnInterstitialPausesTheGameTakesEveryPointerAndClosesOnlyAfterItsCountdown) {
    LocalAdNetwork& n = Ready();
    ASSERT_TRUE(n.IsInterstitialReady("inter"));
    // A scale other than 1 shows whether closing brings back the game's own value or simply sets
    // normal speed.
    Time::SetTimeScale(0.5f);
    n.ShowInterstitial("inter");
    EXPECT_FALSE(n.IsInterstitialReady("inter")) << "an ad is shown once";
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Seconds(0.1f);
    EXPECT_TRUE(Logged("i displayed"));
    GameObject* screen = n.AdScreenObject();
    ASSERT_NE(screen, nullptr);
    GameObject* picked = UIInput::PickObject({20.0f, 900.0f});  // far from the card's controls
    ASSERT_NE(picked, nullptr);
    // The pick may return any object within the ad screen, so the roots are compared rather than
    // the objects.
    EXPECT_EQ(&picked->transform().Root(), &screen->transform()) << "the backdrop takes the press";
    // Keys reach only the ad: the game sees no Space while it shows.
    const InputEvent space = testinput::KeyEvent(InputEvent::Type::KeyDown, Key::Space);
    input.Queue(space);
    // One frame, enough for the queued key to be processed. GetKeyDown tells of presses in the
    // current frame, so a longer wait could hide a key that had reached the game.
    Seconds(0.02f);
    EXPECT_FALSE(input.State().GetKeyDown(Key::Space));
    EXPECT_FALSE(n.CanCloseAd());
    EXPECT_FALSE(n.CloseButtonScreenCentre().has_value()) << "no close button to press yet";
    // Called too early on purpose: the request must be ignored, not remembered and carried out
    // when the countdown ends.
    n.CloseAd();
    EXPECT_TRUE(n.IsShowingAd()) << "no close during the countdown";
    // Together with the frames already run this makes about 3.12 s, just past the three-second
    // countdown.
    Seconds(3.0f);  // unscaled: the countdown runs while the game is paused
    ASSERT_TRUE(n.CanCloseAd());
    const std::optional<glm::vec2> close = n.CloseButtonScreenCentre();
    ASSERT_TRUE(close.has_value());
    GameObject* pressed = UIInput::PickObject(*close);
    ASSERT_NE(pressed, nullptr);
    // The topmost object at that point can be a child of the button, such as its label, so a
    // parent named Close is accepted too.
    EXPECT_TRUE(pressed->Name() == "Close" || pressed->transform().Parent()->gameObject().Name() == "Close")
        << "the centre given is on the close button, not under it: " << pressed->Name();
    n.CloseAd();
    EXPECT_FALSE(n.IsShowingAd());
    EXPECT_EQ(log.back(), "i hidden");
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the game's own time scale comes back";
    // The same event as before, so the only difference is that the ad has gone.
    input.Queue(space);
    Seconds(0.02f);
    EXPECT_TRUE(input.State().GetKeyDown(Key::Space)) << "and so do the keys";
}

TEST_F(LocalAdNetworkTest, ARewardedAdGrantsItsRewardOnlyAtTheEndOfItsBar) {
    struct Case {
        const char* name;
        float watch;
        bool reward;
    };
    // The bar takes 4 s: closing after 2 s is half way and earns nothing, while 4.1 s is just past
    // the end. Each round clears the log and calls Ready, so no ad or log line carries over from
    // the one before.
    for (const Case& c : {Case{"closed early", 2.0f, false}, Case{"watched", 4.1f, true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        LocalAdNetwork& n = Ready();
        n.ShowRewardedAd("reward");
        Seconds(c.watch);
        ASSERT_TRUE(n.CanCloseAd()) << "a rewarded ad can always be closed";
        n.CloseAd();
        EXPECT_EQ(Logged("r reward"), c.reward);
        EXPECT_EQ(log.back(), "r hidden");
        if (c.reward) {
            // Both lines sit in one log, so the earlier position means the earlier event: the game
            // hears of the reward before it hears that the ad is hidden.
            EXPECT_LT(std::find(log.begin(), log.end(), "r reward"),
                      std::find(log.begin(), log.end(), "r hidden"));
        }
    }
}

TEST_F(LocalAdNetworkTest, AWindowThatPausedTheGameAndClosesOnTheRewardLeavesTheGameRunningAfterTheAd) {
    // A weapon offer holds the world, its ad pays out while the ad screen is up, and the offer closes in
    // the reward's handler: once the ad screen goes too, nothing holds the world any more.
    LocalAdNetwork& n = Ready();
    // The hold stops the world for as long as it exists, so the ad begins over a game that is
    // already paused.
    auto offer = std::make_unique<TimeScaleHold>("offer");
    n.rewardedReceivedReward.Subscribe([&offer](const std::string&) { offer.reset(); });
    n.ShowRewardedAd("reward");
    // The bar has to run on unscaled time, as two holders are keeping the time scale at zero.
    Seconds(4.1f);
    EXPECT_EQ(offer, nullptr) << "rewarded";
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the ad screen still holds the world";
    n.CloseAd();
    // This fails if the ad remembers the scale it found when it opened and puts it back on
    // closing: that was 0, because of the offer, and the game would stay frozen with nobody left
    // to release it.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(TimeScaleHold::HolderCount(), 0u);
}

TEST_F(LocalAdNetworkTest, ShowingWithoutAnAdOrWithDisplayFailuresFailsLaterAndLeavesTheGameRunning) {
    LocalAdNetwork& n = Ready();
    // No ad was ever loaded under "other", although "inter" is ready. Readiness belongs to each ad
    // unit and not to the kind of ad.
    n.ShowInterstitial("other");
    EXPECT_FALSE(Logged("i display failed: no ad is loaded")) << "not inside the call";
    Seconds(0.05f);
    EXPECT_TRUE(Logged("i display failed: no ad is loaded"));
    // Set after the load, so the ad is there and only the showing of it goes wrong.
    n.forceDisplayFailures = true;
    n.ShowInterstitial("inter");
    Seconds(0.05f);
    EXPECT_TRUE(Logged("i display failed: display error"));
    EXPECT_FALSE(n.IsShowingAd());
    // A failed show must leave no pause behind, as there would be no ad screen to close and so no
    // way to end it.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(ConsentDialogTest, ShowsTheAddressesAndCallsItsHandlerOnceOnAccept) {
    Runtime runtime;
    Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    engine.CreateScene("Game");
    int closed = 0;
    ConsentDialog::Show({"https://t.example/terms", "https://t.example/privacy"}, [&] { ++closed; });
    // Asking again while the dialog is open must not stack a second one. Both handlers raise the
    // same counter, so the final count of 1 means that just one of them was called.
    ConsentDialog::Show({"https://t.example/terms", "https://t.example/privacy"}, [&] { ++closed; });
    ASSERT_TRUE(ConsentDialog::IsShowing());
    EXPECT_EQ(engine.PersistentScene().Find("ConsentDialog") != nullptr, true)
        << "one window, kept across loads";
    EXPECT_TRUE(ConsentDialog::AcceptButtonScreenCentre().has_value());
    ConsentDialog::Accept();
    // The dialog is already closed here, so this call must do nothing. If it ran the handler
    // again, the count would be 2.
    ConsentDialog::Accept();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ConsentDialog::IsShowing());
    engine.Frame(0.02f);
    for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
}

// Both addresses on the card open when clicked, through the run's opener.
TEST(ConsentDialogTest, EachLinkOpensItsAddressWhenClicked) {
    Runtime runtime;
    Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    engine.CreateScene("Game");
    std::vector<std::string> opened;
    // Stands in for the system's opener, so no browser starts. It returns true to report success,
    // and it writes to a local list, so it is removed again before the test ends.
    ExternalLinks::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ConsentDialog::Show({"https://t.example/terms", "https://t.example/privacy"}, [] {});
    for (const char* name : {"Terms", "Privacy"}) {
        // The dialog lives in the persistent scene, not in "Game", and the links are found by
        // their path below it.
        GameObject* node = engine.PersistentScene().Find(std::string("ConsentDialog/Card/") + name);
        ASSERT_NE(node, nullptr) << name;
        Button* button = node->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << name << " is a link";
        button->Click();
    }
    // The order matters as well: Terms was clicked first, so swapped addresses on the two links
    // would fail here.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://t.example/terms", "https://t.example/privacy"}));
    EXPECT_TRUE(ConsentDialog::IsShowing()) << "following a link answers nothing";
    ConsentDialog::Accept();
    ExternalLinks::SetOpener(nullptr);
    engine.Frame(0.02f);
    for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Check reports a bad settings file by throwing an AssetError whose message names both the field
// and the file, so that a designer can find the mistake.
TEST(LocalAdNetworkSettingsTest, TheAssetsCheckNamesTheBadField) {
    const test_support::AssetFolder folder;
    AssetDatabase db(folder.root);
    // Each case has one mistake of its own kind: a rate above 1, a negative time, a word that is
    // no consent state, and a number where a card needs text. The last shows that the check also
    // reaches into the list of cards.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"fillRate": 1.5})", "fillRate"},
        {R"({"loadSeconds": -1})", "loadSeconds"},
        {R"({"consentDialogState": "yes"})", "consentDialogState"},
        {R"({"cards": [{"title": 3}]})", "title"},
    };
    for (const auto& [json, field] : cases) {
        // The same file is overwritten each time, so Check has to read it anew on every call.
        folder.Write("ads/AdNetwork.json", json);
        try {
            LocalAdNetworkSettings::Check(db, "ads/AdNetwork.json");
            // Reached only when nothing was thrown, which means that the bad file was accepted.
            ADD_FAILURE() << json << " passed the check";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ads/AdNetwork.json"), std::string::npos) << e.what();
        }
    }
    // "unknown" is itself an accepted state, unlike the "yes" above.
    folder.Write("ads/AdNetwork.json", R"({"fillRate": 0.5, "consentDialogState": "unknown"})");
    EXPECT_NO_THROW(LocalAdNetworkSettings::Check(db, "ads/AdNetwork.json"));
    // The temporary database lives until the end of the full expression, so the reference passed
    // to Check stays valid throughout the call.
    EXPECT_NO_THROW(LocalAdNetworkSettings::Check(*std::make_unique<AssetDatabase>(BRAWL_SOURCE_ASSETS),
                                                  LocalAdNetworkSettings::AssetPath))
        << "the shipped settings";
}

}  // namespace
}  // namespace eng
