// The ads wrapper against a scripted network: start-up and consent, the load retries, the keep-loaded
// loop, interstitial pacing, the show forms and every notification's report and callback.

#include "services/Ads.h"

#include <cmath>

#include "persistence/PlayerData.h"
#include "platform/ads/LocalAdNetwork.h"
#include "services/ServicesFixture.h"

namespace servicestest {
namespace {

using State = eng::AdNetwork::ConsentDialogState;
using brawl::Ads;
using brawl::PlayerData;

// Tests put a scripted network in place first, then make the carrier, and then play the network's
// part by raising its notifications by hand. What the wrapper did is read back from net.calls,
// with the time of each call, and from analytics->events. Nothing moves by itself: time passes
// only in Frames and RunUntil.
class AdsTest : public ServicesFixture {
protected:
    // A started wrapper whose network has reported "initialised" and whose loads have begun (5 s later).
    Ads& Initialised(ScriptedAdNetwork& net, State state = State::DoesNotApply) {
        // The caller must have installed net already, because the wrapper takes up the current
        // network while the carrier is being made.
        Ads& ads = MakeCarrier();
        net.Initialised(state);
        // RunUntil takes a point on the clock, not a duration, so the present time is added. The
        // extra 0.1 s carries the run past the 5 s mark whatever the frame step.
        RunUntil(eng::Time::UnscaledTime() + 5.1);
        return ads;
    }
};

// No frame runs between MakeCarrier and the checks, so the key and the initialise call have to
// come out of the carrier's own creation.
TEST_F(AdsTest, StartUpGivesTheKeyAndInitialises) {
    ScriptedAdNetwork& net = InstallScripted();
    MakeCarrier();
    EXPECT_EQ(net.key, kKey);
    EXPECT_TRUE(net.initializeCalled);
    EXPECT_EQ(net.Count("load interstitial"), 0) << "nothing loads before initialisation";
}

// One row of the consent table: what the network says, what the save holds under "accepted" before
// the start, whether the dialog must come up, and what IsAccepted must say before anybody has
// answered.
struct ConsentCase {
    State state;
    int savedAccepted;
    bool dialog;
    bool acceptedBeforeDialog;
};

// Unknown is handled like Applies: only a saved yes keeps the dialog away. DoesNotApply counts as
// accepted even with 0 in the save, so its row expects no dialog and true.
TEST_F(AdsTest, ConsentHandlerFollowsTheDialogStateAndTheSavedAnswer) {
    const ConsentCase cases[] = {
        {State::Applies, 0, true, false},      {State::Applies, 1, false, true},
        {State::DoesNotApply, 0, false, true}, {State::Unknown, 0, true, false},
        {State::Unknown, 1, false, true},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(std::string("state ") + std::to_string(static_cast<int>(c.state)) + ", accepted " +
                     std::to_string(c.savedAccepted));
        // Every row is a launch of its own. The carrier of the row before has to go first, since a
        // second carrier beside a living one removes itself, and the static state is reset after
        // it.
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        Ads::ResetForTests();
        eng::KeyValueStore::Current().SetInt("accepted", c.savedAccepted);
        // The store outlives the row, and a row that accepts the dialog leaves its answer there.
        // Both keys are therefore written anew, so that "accepted" is the one saved value that
        // differs between rows.
        eng::KeyValueStore::Current().SetInt(Ads::_decided, 0);
        ScriptedAdNetwork& net = InstallScripted();  // a network that keeps no consent of its own
        Ads& ads = MakeCarrier();
        net.Initialised(c.state);
        // The dialog is looked for one frame after the notification, not inside the Raise call.
        Frames(1);
        EXPECT_EQ(eng::ConsentDialog::IsShowing(), c.dialog);
        EXPECT_EQ(ads.IsAccepted(), c.acceptedBeforeDialog);
        if (c.dialog) {
            // Accepting has to reach three places: the wrapper's own answer, the saved key for the
            // next launch, and the network.
            eng::ConsentDialog::Accept();
            EXPECT_TRUE(ads.IsAccepted());
            EXPECT_EQ(eng::KeyValueStore::Current().GetInt("accepted"), 1);
            EXPECT_TRUE(net.consent);
        }
    }
}

// A save whose disk refuses writes (a full or read-only disk cannot be made here on demand).
class RefusingStore final : public eng::KeyValueStore {
public:
    // Reads hand back the caller's default, so a value that was just "written" can never be read
    // again. Code that asks the store for the answer instead of remembering it is caught by this.
    int GetInt(std::string_view, int d) override { return d; }
    bool SetInt(std::string_view, int) override { return false; }
    std::string GetString(std::string_view, std::string_view d) override { return std::string(d); }
    bool SetString(std::string_view, std::string_view) override { return false; }
    bool AppendString(std::string_view, std::string_view) override { return false; }
    bool HasKey(std::string_view) override { return false; }
    bool DeleteKey(std::string_view) override { return false; }
    bool DeleteAll() override { return false; }
    bool IsDurable() const override { return false; }
    std::string Describe() const override { return "refusing"; }
};

// The answer has to be held in memory here: SetInt returns false and a later GetInt gives the
// default, yet IsAccepted must turn true at once.
TEST_F(AdsTest, ConsentThatCannotBeSavedStillLetsThisRunPlay) {
    // InstallCurrent returns the store it replaces, which is kept for the last line of the test.
    // The refusing store goes in before the carrier, so the wrapper meets it from its start.
    auto saved = eng::KeyValueStore::InstallCurrent(std::make_unique<RefusingStore>());
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = MakeCarrier();
    net.Initialised(State::Applies);
    Frames(1);
    ASSERT_TRUE(eng::ConsentDialog::IsShowing());
    eng::ConsentDialog::Accept();
    EXPECT_TRUE(ads.IsAccepted()) << "the level must not wait for ever";
    eng::KeyValueStore::InstallCurrent(std::move(saved));
}

// The saved yes is written before the carrier is made, because the wrapper passes it on during
// creation. The first entry in net.calls shows the order: consent, then everything else.
TEST_F(AdsTest, ConsentGivenInAnEarlierRunIsToldToTheNetworkAtStartUp) {
    eng::KeyValueStore::Current().SetInt("accepted", 1);
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = MakeCarrier();
    ASSERT_FALSE(net.calls.empty());
    EXPECT_EQ(net.calls.front().what, "consent yes") << "before the network starts";
    // The network never initialises (offline): the level does not wait.
    EXPECT_TRUE(ads.IsAccepted());
    // The clock runs on with no notification at all, so a dialog raised late by a timer would show
    // here.
    RunUntil(10.0);
    EXPECT_FALSE(eng::ConsentDialog::IsShowing());
}

// With no "initialised" notification the question has to come from the wrapper's own timer. The
// two checks stand 0.1 s either side of ConsentFallbackSeconds and move with that constant if it
// is changed.
TEST_F(AdsTest, AnOfflineFirstLaunchAsksForConsentAnywayAfterAFewSeconds) {
    InstallScripted();  // never reports "initialised"
    Ads& ads = MakeCarrier();
    RunUntil(Ads::ConsentFallbackSeconds - 0.1);
    EXPECT_FALSE(eng::ConsentDialog::IsShowing());
    RunUntil(Ads::ConsentFallbackSeconds + 0.1);
    ASSERT_TRUE(eng::ConsentDialog::IsShowing());
    EXPECT_FALSE(ads.IsAccepted());
    eng::ConsentDialog::Accept();
    EXPECT_TRUE(ads.IsAccepted()) << "the level can start";
}

// Two conditions hold attribution back, the wait and the consent. The run goes to 12 s, well past
// the 5 s wait, so that only the missing answer can still be keeping it off.
TEST_F(AdsTest, AttributionSwitchesOnOnlyOnceConsentIsGiven) {
    ScriptedAdNetwork& net = InstallScripted();
    MakeCarrier();
    net.Initialised(State::Applies);
    RunUntil(12.0);
    EXPECT_FALSE(AttributionActive()) << "no consent yet, 5 s or not";
    EXPECT_TRUE(analytics->Named("install").empty());
    eng::ConsentDialog::Accept();
    // Attribution is checked a couple of frames after the answer, and exactly one "install" event
    // must have gone out by then.
    Frames(2);
    EXPECT_TRUE(AttributionActive());
    ASSERT_EQ(analytics->Named("install").size(), 1u);
}

// The checks at 4.8 s and 5.2 s close in on the 5 s mark from both sides; with DoesNotApply no
// dialog answer is needed.
TEST_F(AdsTest, AttributionWaitsFiveSecondsWhenConsentIsNotNeeded) {
    ScriptedAdNetwork& net = InstallScripted();
    MakeCarrier();
    net.Initialised(State::DoesNotApply);
    RunUntil(4.8);
    EXPECT_FALSE(AttributionActive());
    RunUntil(5.2);
    EXPECT_TRUE(AttributionActive());
}

// The wait after failure n is 2 to the power n seconds, with n held at 6: failure 1 waits 2 s,
// failure 3 waits 8 s, failures 6 and 7 both wait 64 s.
TEST_F(AdsTest, FailedLoadsRetryAfterADoublingDelayCappedAt64SecondsOnTheirOwnCounts) {
    ScriptedAdNetwork& net = InstallScripted();
    net.rewardedReady = true;  // keeps the keep-loaded loop quiet, so only retries load
    Ads& ads = MakeCarrier();
    net.Initialised(State::DoesNotApply);
    RunUntil(5.1);
    ASSERT_EQ(net.Count("load interstitial"), 1) << "5 s after initialisation";
    ASSERT_EQ(net.Count("load rewarded"), 1);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // Every interstitial load fails at once, and the time of each failure is kept.
    std::vector<double> failedAt;
    // The first load and seven retries make eight loads. The waits add up to 190 s, so the loop
    // ends near 195 s; the 400 s limit only stops it from running for ever when a retry never
    // comes.
    while (net.Count("load interstitial") < 8 && eng::Time::UnscaledTime() < 400.0) {
        // A load is waiting for its answer exactly when there is one more load than there are
        // failures. This raises one failure per load, however many frames pass until the next.
        if (static_cast<std::size_t>(net.Count("load interstitial")) == failedAt.size() + 1) {
            failedAt.push_back(eng::Time::UnscaledTime());
            net.interstitialLoadFailed.Raise("inter", "no fill");
        }
        Frames(1);
    }
    const std::vector<double> loads = net.TimesOf("load interstitial");
    ASSERT_EQ(loads.size(), 8u);
    // Load 0 is the one after initialisation, so retry i + 1 is loads[i + 1], measured from the
    // failure that caused it.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(loads[i + 1] - failedAt[i], expected[i], 0.05) << "retry " << i + 1;
    // Seven failures were raised and the eighth load is still unanswered, so the count stands at
    // 7.
    EXPECT_EQ(ads.RetryAttempt(), 7);
    EXPECT_EQ(ads.RetryAttemptR(), 0);
    EXPECT_EQ(net.Count("load rewarded"), 1) << "the rewarded count was never touched";

    net.interstitialLoaded.Raise("inter");
    EXPECT_EQ(ads.RetryAttempt(), 0) << "a successful load resets the series";
    // The interstitial series had climbed to 64 s just before. A shared count or a shared delay
    // would show up as a rewarded retry that does not come after 2 s.
    net.rewardedLoadFailed.Raise("reward", "error");
    const double rewardFailedAt = eng::Time::UnscaledTime();
    RunUntil(rewardFailedAt + 2.1);
    EXPECT_EQ(ads.RetryAttemptR(), 1);
    ASSERT_EQ(net.Count("load rewarded"), 2);
    EXPECT_NEAR(net.TimesOf("load rewarded").back() - rewardFailedAt, 2.0, 0.05)
        << "its own count starts at 1";
}

// The loop checks at about 5, 15 and 25 s. With the first load at 5 s that makes 2 loads by 5.1 s
// and 4 by 25.2 s.
TEST_F(AdsTest, KeepLoadedLoopLoadsARewardedAdEveryTenSecondsOfGameTimeWhileNoneIsReady) {
    ScriptedAdNetwork& net = InstallScripted();
    MakeCarrier();
    net.Initialised(State::DoesNotApply);
    RunUntil(5.1);
    EXPECT_EQ(net.Count("load rewarded"), 2) << "the first load and the loop's first check";
    RunUntil(25.2);
    EXPECT_EQ(net.Count("load rewarded"), 4);
    net.rewardedReady = true;
    // The checks at about 35 and 45 s fall in this stretch and find an ad ready, so the count
    // stays at 4.
    RunUntil(45.2);
    EXPECT_EQ(net.Count("load rewarded"), 4) << "nothing while one is ready";
    net.rewardedReady = false;
    // With the time scale at 0 almost 25 s of unscaled time go by, room for two more checks if the
    // loop counted real seconds.
    eng::Time::SetTimeScale(0.0f);
    RunUntil(70.0);
    EXPECT_EQ(net.Count("load rewarded"), 4) << "game time: paused with the game";
}

// The pause is 30 s and restarts with each show or reward. An interstitial at 100 s and a reward
// at about 120 s move the next one from 130 s to about 150 s.
TEST_F(AdsTest, InterstitialPacingCountsFromTheLastShowAndFromTheLastReward) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(3);
    Ads& ads = Initialised(net);
    net.interstitialReady = net.rewardedReady = true;
    EXPECT_TRUE(ads.CanShow()) << "the first of a run is limited only by consent and level";
    RunUntil(100.0);
    const float shownAt = eng::Time::TimeSinceStart();
    ASSERT_TRUE(ads.ShowInterstitial(nullptr, "after_result"));
    EXPECT_FLOAT_EQ(ads.LastInterstialTime(), shownAt);
    RunUntil(shownAt + 20.0);
    // The rewarded ad is shown 20 s into the pause, which holds back interstitials only.
    ASSERT_TRUE(ads.ShowRewardAd(nullptr, nullptr, "revive"));
    // No frame runs between the reward and the next line, so rewardAt is the very time the wrapper
    // stored.
    net.rewardedReceivedReward.Raise("reward");
    const float rewardAt = eng::Time::TimeSinceStart();
    EXPECT_FLOAT_EQ(ads.LastInterstialTime(), rewardAt);
    // This is 30.1 s after the show but only about 10 s after the reward. A wrapper that counted
    // from the show alone would say yes here.
    RunUntil(shownAt + 30.1);
    EXPECT_FALSE(ads.CanShow()) << "the reward moved the pause on";
    RunUntil(rewardAt + 29.9);
    EXPECT_FALSE(ads.CanShow());
    RunUntil(rewardAt + 30.05);
    EXPECT_TRUE(ads.CanShow());
}

// Level 2 is refused while level 3 passes in the pacing test. The ad is ready, so the level is the
// only reason left, and it must be tested before anything is reported.
TEST_F(AdsTest, AnInterstitialBelowTheLeastLevelIsRefusedWithoutAReport) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(2);
    Ads& ads = Initialised(net);
    net.interstitialReady = true;
    analytics->events.clear();
    EXPECT_FALSE(ads.CanShow());
    EXPECT_FALSE(ads.ShowInterstitial(nullptr, "idle"));
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_EQ(net.Count("show interstitial"), 0);
}

// Here the level is high enough but no ad is ready. Unlike a refusal by level, this one sends an
// availability report, with "connection" taken from the network's reachable flag.
TEST_F(AdsTest, InterstitialNotReadyIsReportedAndRefused) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(5);
    Ads& ads = Initialised(net);
    net.reachable = false;
    analytics->events.clear();
    EXPECT_FALSE(ads.ShowInterstitial(nullptr, "idle"));
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& e = analytics->events[0];
    EXPECT_EQ(e.name, "video_ads_available");
    EXPECT_EQ(e.Keys(), (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
    EXPECT_EQ(e.Param("ad_type"), "interstitial");
    EXPECT_EQ(e.Param("placement"), "idle");
    EXPECT_EQ(e.Param("result"), "not_available");
    EXPECT_EQ(e.Param("connection"), "false");
}

// A routine owner that awaits the interstitial as the game's callers do.
class InterstitialCaller : public eng::Component {
public:
    bool done = false;
    // The placement is taken by value, so the coroutine keeps its own copy while it is suspended.
    // The flag is set after the await and so tells when the caller was let go.
    eng::Co Run(std::string placement) {
        co_await Ads::Instance()->ShowInterstitial(placement);
        done = true;
    }
};

// The routine has to stay suspended through the three frames, and only the hidden notification
// lets it go on. The three reports are compared as a list, so their order counts too.
TEST_F(AdsTest, AwaitedInterstitialCompletesWhenItClosesThenReportsTheWatch) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(5);
    Ads& ads = Initialised(net);
    net.interstitialReady = true;
    int dismissed = 0;
    Ads::InterstialDismissed.Subscribe([&] { ++dismissed; });
    auto* caller = engine.ActiveScene()->CreateObject("Caller")->AddComponent<InterstitialCaller>();
    analytics->events.clear();
    caller->StartRoutine(caller->Run("after_result"));
    Frames(3);
    EXPECT_FALSE(caller->done);
    ASSERT_EQ(net.Count("show interstitial"), 1);
    net.interstitialDisplayed.Raise("inter");
    net.interstitialHidden.Raise("inter");
    Frames(2);
    EXPECT_TRUE(caller->done);
    EXPECT_EQ(dismissed, 1);
    std::vector<std::string> names;
    for (const auto& e : analytics->events) names.push_back(e.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"video_ads_available", "video_ads_started", "video_ads_watch"}));
    EXPECT_EQ(analytics->events[1].Param("result"), "start");
    EXPECT_EQ(analytics->events[2].Param("result"), "watched");
    EXPECT_EQ(analytics->events[2].Param("placement"), "after_result");
    EXPECT_GE(net.Count("load interstitial"), 2) << "a new one loads after the close";
    (void)ads;
}

// A caller that awaits an ad must not hang when the ad cannot be displayed: the failure has to
// resume it just as a close does.
TEST_F(AdsTest, AwaitedInterstitialThatFailsToDisplayReleasesTheCallerAndReloads) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(5);
    Initialised(net);
    net.interstitialReady = true;
    auto* caller = engine.ActiveScene()->CreateObject("Caller")->AddComponent<InterstitialCaller>();
    caller->StartRoutine(caller->Run("close_skins"));
    // Counted after the show has begun, so the one extra load can only come from the failure. The
    // events are cleared here too, which drops the availability report of the show itself.
    const int loads = net.Count("load interstitial");
    analytics->events.clear();
    net.interstitialDisplayFailed.Raise("inter", "display error");
    Frames(2);
    EXPECT_TRUE(caller->done);
    EXPECT_EQ(net.Count("load interstitial"), loads + 1);
    ASSERT_FALSE(analytics->Named("video_ads_started").empty());
    EXPECT_EQ(analytics->Named("video_ads_started")[0]->Param("result"), "cancel");
}

// No frame runs after StartRoutine, so the routine has to reach its end inside that call: a
// refused interstitial must not suspend its caller even for a frame.
TEST_F(AdsTest, AwaitedInterstitialThatCannotShowCompletesAtOnceWithoutAWatchReport) {
    ScriptedAdNetwork& net = InstallScripted();
    PlayerData::Instance().SetCurrentLevel(1);  // below the least level
    Initialised(net);
    net.interstitialReady = true;
    auto* caller = engine.ActiveScene()->CreateObject("Caller")->AddComponent<InterstitialCaller>();
    caller->StartRoutine(caller->Run("idle"));
    EXPECT_TRUE(caller->done);
    EXPECT_TRUE(analytics->Named("video_ads_watch").empty());
}

// One way for a rewarded ad to end. rewardFirst says whether the reward comes before the close;
// success and dismiss are how often each callback must have run.
struct RewardedCase {
    const char* name;
    bool rewardFirst;
    const char* watchResult;
    int success, dismiss;
};

// The close comes in both rows, so the wrapper must remember whether a reward came before it. With
// one, the close must not run the dismiss callback as well.
TEST_F(AdsTest, RewardedClosedEarlyOrAfterItsRewardSendsOneWatchAndRunsOneCallback) {
    const RewardedCase cases[] = {{"after its reward", true, "watched", 1, 0},
                                  {"closed early", false, "canceled", 0, 1}};
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = Initialised(net);
    net.rewardedReady = true;
    // Both rows use the same wrapper, so the second also shows that the first left no reward,
    // callback or placement behind.
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->events.clear();
        int success = 0, dismiss = 0, error = 0;
        ASSERT_TRUE(ads.ShowRewardAd([&] { ++success; }, [&] { ++dismiss; }, "revive", [&] { ++error; }));
        net.rewardedDisplayed.Raise("reward");
        if (c.rewardFirst) net.rewardedReceivedReward.Raise("reward");
        net.rewardedHidden.Raise("reward");
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(dismiss, c.dismiss);
        EXPECT_EQ(error, 0);
        const auto watches = analytics->Named("video_ads_watch");
        ASSERT_EQ(watches.size(), 1u);
        EXPECT_EQ(watches[0]->Param("result"), c.watchResult);
        EXPECT_EQ(watches[0]->Param("ad_type"), "rewarded");
        EXPECT_EQ(watches[0]->Param("placement"), "revive");
        EXPECT_TRUE(ads.RewardPlacement().empty());
    }
}

// Of the three callbacks only the error one may run, and once. The failure is reported as a start
// with the result "cancel".
TEST_F(AdsTest, RewardedDisplayFailureCallsOnlyOnErrorAndReloads) {
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = Initialised(net);
    net.rewardedReady = true;
    int success = 0, dismiss = 0, error = 0;
    ASSERT_TRUE(ads.ShowRewardAd([&] { ++success; }, [&] { ++dismiss; }, "minigun", [&] { ++error; }));
    // Taken after the show and before the failure, so that the reload is measured by itself.
    const int loads = net.Count("load rewarded");
    net.rewardedDisplayFailed.Raise("reward", "display error");
    net.rewardedHidden.Raise("reward");  // a late close after the failure finds nothing to call
    EXPECT_EQ(error, 1);
    EXPECT_EQ(success + dismiss, 0);
    EXPECT_GE(net.Count("load rewarded"), loads + 1);
    const auto started = analytics->Named("video_ads_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->Param("result"), "cancel");
    EXPECT_EQ(started[0]->Param("placement"), "minigun");
}

// All three callbacks add to one counter. The hidden notification without a show would set one off
// if the refused call had stored them.
TEST_F(AdsTest, RewardedNotReadyReturnsFalseAndRunsNothing) {
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = Initialised(net);
    int calls = 0;
    EXPECT_FALSE(ads.ShowRewardAd([&] { ++calls; }, [&] { ++calls; }, "skip", [&] { ++calls; }));
    net.rewardedHidden.Raise("reward");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(net.Count("show rewarded"), 0);
    ASSERT_EQ(analytics->Named("video_ads_available").size(), 1u);
    EXPECT_EQ(analytics->Named("video_ads_available")[0]->Param("result"), "not_available");
}

// With the switch on, the success callback runs inside ShowRewardAd: no notification is raised and
// no frame passes. The network is not asked to show anything, but the watch is still reported as
// "watched".
TEST_F(AdsTest, AdsOffIsADeveloperSwitchThatGrantsRewardsAtOnce) {
    ScriptedAdNetwork& net = InstallScripted();
    Ads& ads = Initialised(net);
    net.rewardedReady = true;
    EXPECT_FALSE(Ads::SetAdsOff(true)) << "not in a normal run";
    EXPECT_FALSE(Ads::IsAdsOff());
    // SetAdsOff refuses and changes nothing until this flag is set, as the two checks before it
    // show.
    Ads::AdsOffAllowed = true;
    ASSERT_TRUE(Ads::SetAdsOff(true));
    int success = 0;
    ASSERT_TRUE(ads.ShowRewardAd([&] { ++success; }, nullptr, "hat_keep"));
    EXPECT_EQ(success, 1);
    EXPECT_EQ(net.Count("show rewarded"), 0);
    ASSERT_EQ(analytics->Named("video_ads_watch").size(), 1u);
    EXPECT_EQ(analytics->Named("video_ads_watch")[0]->Param("result"), "watched");
}

// This test uses the local network instead of the scripted one, as that one writes log lines of
// its own. The sink is set first so that the start-up lines are caught as well.
TEST_F(AdsTest, TheSdkKeyNeverReachesTheLogOrTheEventLog) {
    std::vector<std::string> lines;
    eng::Debug::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    eng::LocalAdNetworkSettings settings;
    settings.initSeconds = 0.1f;
    settings.loadSeconds = 0.1f;
    settings.fillRate = 0.0f;  // failures log their reasons
    eng::AdNetwork::InstallCurrent(std::make_unique<eng::LocalAdNetwork>(settings));
    MakeCarrier();
    RunUntil(20.0);
    // Consent comes part of the way through, so the lines cover the time before and after the
    // answer.
    eng::ConsentDialog::Accept();
    RunUntil(30.0);
    // With an empty log the search below would pass without having looked at anything.
    ASSERT_GT(lines.size(), 5u);
    for (const std::string& line : lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
    for (const auto& e : analytics->events)
        for (const auto& [k, v] : e.params)
            EXPECT_EQ(eng::AnalyticsService::ValueText(v).find(kKey), std::string::npos);
}

// The second carrier is built by hand in another scene as a parent with an Ads child. Both have to
// go, and the first instance must stay the current one.
TEST_F(AdsTest, ASecondCarrierRemovesItselfWhole) {
    InstallScripted();
    Ads& first = MakeCarrier();
    eng::Scene& again = engine.CreateScene("Again");
    eng::GameObject* sdk = again.CreateObject("SDK");
    eng::GameObject* adsObject = again.CreateObject("Ads", &sdk->transform());
    Ads* second = adsObject->AddComponent<Ads>();
    sdk->AddComponent<SDKObject>();
    // The reference turns false once its object is destroyed, which a plain pointer could not
    // tell.
    eng::Ref<eng::GameObject> secondRoot(sdk);
    Frames(1);
    EXPECT_EQ(Ads::Instance(), &first);
    EXPECT_FALSE(secondRoot) << "the duplicate carrier is gone with its children";
    (void)second;
}

}  // namespace
}  // namespace servicestest

namespace servicestest {
namespace {

// These texts end up in the reports, so a changed name would split the statistics. PowerMeter puts
// its number after an underscore, and weapon names come out in lower case, as "RocketGun" gives
// "rocketgun".
TEST(AdPlacementsTest, NamesAreTheOnesAnalyticsExpects) {
    const std::pair<std::string, std::string> cases[] = {
        {AdPlacements::Idle, "idle"},
        {AdPlacements::AfterResult, "after_result"},
        {AdPlacements::CloseSkins, "close_skins"},
        {AdPlacements::Skip, "skip"},
        {AdPlacements::Revive, "revive"},
        {AdPlacements::RandomSkinUnlock, "random_skin_unlock"},
        {AdPlacements::SkinIngameUnlock, "skin_ingame_unlock"},
        {AdPlacements::HatKeep, "hat_keep"},
        {AdPlacements::PowerMeter(2), "powermeter_2"},
        {AdPlacements::Weapon("RocketGun"), "rocketgun"},
        {AdPlacements::Weapon("Minigun"), "minigun"},
        {AdPlacements::Weapon("Airstrike"), "airstrike"},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace servicestest
