#pragma once
// What the ads and analytics tests share: a scripted ad network whose timings and answers the test
// decides, an analytics service that records what it is given, and a small live world (a temporary assets
// folder with its own AdsSettings, an in-memory save, an engine with routines) with the ad carrier in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../app/GameTypes.h"
#include "core/FlowHooks.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/InstallAttribution.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "services/Ads.h"
#include "services/AdsSettings.h"
#include "services/EventsManager.h"
#include "services/LvlEvents.h"
#include "services/SDKObject.h"
#include "services/Services.h"
#include "support/RuntimeFixture.h"

namespace servicestest {

using namespace brawl;

// An ad network that does exactly what the test says. Calls are recorded with the unscaled time they came
// at; notifications are raised by the test (or by the answers set below), never inside the call.
class ScriptedAdNetwork final : public eng::AdNetwork {
public:
    // The text in what is the lookup key for TimesOf and Count, which compare it exactly, so a
    // misspelt name simply finds nothing.
    struct Call {
        std::string what;
        double at;
    };
    std::vector<Call> calls;
    std::string key;
    bool consent = false;
    bool initialized = false;
    // By default the device is online but no ad is ready, so a test has to switch readiness on
    // itself.
    bool reachable = true;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool initializeCalled = false;

    void SetSdkKey(const std::string& k) override { key = k; }
    // Only notes the request. IsInitialized stays false until the test calls Initialised, which
    // lets it choose how long start-up takes.
    void Initialize() override { initializeCalled = true; }
    bool IsInitialized() const override { return initialized; }
    bool HasUserConsent() const override { return consent; }
    // Consent goes into the same list as loads and shows, so a test can check which came first.
    void SetHasUserConsent(bool c) override {
        consent = c;
        calls.push_back({c ? "consent yes" : "consent no", eng::Time::UnscaledTime()});
    }
    void LoadInterstitial(const std::string&) override {
        // The unit id is not recorded: entries tell interstitial from rewarded, but not one id
        // from another.
        calls.push_back({"load interstitial", eng::Time::UnscaledTime()});
    }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string&) override {
        calls.push_back({"show interstitial", eng::Time::UnscaledTime()});
    }
    void LoadRewardedAd(const std::string&) override {
        calls.push_back({"load rewarded", eng::Time::UnscaledTime()});
    }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string&) override {
        calls.push_back({"show rewarded", eng::Time::UnscaledTime()});
    }
    bool IsInternetReachable() const override { return reachable; }

    void Initialised(ConsentDialogState state) {
        // The flag is set before the notification is raised, so a handler that asks IsInitialized
        // gets true.
        initialized = true;
        Configuration c;
        c.consentDialogState = state;
        initialised.Raise(c);
    }
    // Times come back in call order, so neighbouring entries can be subtracted to check a delay
    // between retries or shows.
    std::vector<double> TimesOf(const std::string& what) const {
        std::vector<double> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c.at);
        return out;
    }
    int Count(const std::string& what) const { return static_cast<int>(TimesOf(what).size()); }
};

// Keeps every event it is given, and counts the requests to send now.
class RecordingAnalytics final : public eng::AnalyticsService {
public:
    struct Event {
        std::string name;
        eng::AnalyticsParams params;
        // Returns the first match as text. An absent key gives a visible marker, so a failed
        // comparison shows that the key was not there.
        std::string Param(const std::string& key) const {
            for (const auto& [k, v] : params)
                if (k == key) return ValueText(v);
            return "<missing>";
        }
        std::vector<std::string> Keys() const {
            std::vector<std::string> keys;
            for (const auto& entry : params) keys.push_back(entry.first);
            return keys;
        }
    };
    std::vector<Event> events;
    int sends = 0;
    // Name and parameters are copied, so the record does not depend on what the caller does with
    // them later.
    void ReportEvent(const std::string& name, const eng::AnalyticsParams& params) override {
        events.push_back({name, params});
    }
    void SendBufferedEvents() override { ++sends; }
    // The pointers lead into the events vector, so they hold only until the next event is
    // recorded, which may move the elements.
    std::vector<const Event*> Named(const std::string& name) const {
        std::vector<const Event*> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(&e);
        return out;
    }
};

class ServicesFixture : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Time::SetTimeScale(1.0f);
        WriteAdsSettings(30, 3);
        AdsSettings::Unload();
        auto recording = std::make_unique<RecordingAnalytics>();
        analytics = recording.get();
        previousAnalytics = eng::AnalyticsService::InstallCurrent(std::move(recording));
        engine.SetHeadless(true);
        Ads::ResetForTests();
        EventsManager::Instance().ResetForTests();
        FlowHooks::Reset();
        InstallGameHooks();
        RegisterServicesTypes();
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        eng::AdNetwork::InstallCurrent(nullptr);
        Ads::ResetForTests();
        FlowHooks::Reset();
        EventsManager::Instance().ResetForTests();
        eng::Debug::SetSink(nullptr);
        eng::Time::SetTimeScale(1.0f);
        eng::AnalyticsService::InstallCurrent(std::move(previousAnalytics));
        AdsSettings::Unload();
    }

    void WriteAdsSettings(int timeBetween, int minLevel) {
        Write(
            "settings/AdsSettings.json",
            R"({"AndroidInterstitialID": "inter", "AndroidRewardID": "reward", "TimeBetweenInterstitial": )" +
                std::to_string(timeBetween) + R"(, "MinLevelForInterstitial": )" + std::to_string(minLevel) +
                R"(, "SdkKey": ")" + kKey + R"(", "PrivacyPolicyUrl": "https://example.test/privacy"})");
    }

    ScriptedAdNetwork& InstallScripted() {
        auto net = std::make_unique<ScriptedAdNetwork>();
        // The reference outlives the move below because only ownership changes hands. It is good
        // until another network is installed or TearDown removes this one.
        ScriptedAdNetwork& ref = *net;
        eng::AdNetwork::InstallCurrent(std::move(net));
        return ref;
    }

    // The carrier as the scenes have it: SDK (SDKObject) with Ads and an inactive attribution child.
    Ads& MakeCarrier() {
        eng::Scene& scene = engine.CreateScene("Main");
        eng::GameObject* sdk = scene.CreateObject("SDK");
        eng::GameObject* attribution = scene.CreateObject("InstallAttribution", &sdk->transform());
        // Switched off before the component is added, so the attribution component joins an object
        // that is already inactive.
        attribution->SetActive(false);
        attribution->AddComponent<eng::InstallAttribution>();
        attributionObject = attribution;
        eng::GameObject* adsObject = scene.CreateObject("Ads", &sdk->transform());
        Ads* ads = adsObject->AddComponent<Ads>();
        adsObject->AddComponent<LvlEvents>();
        auto* carrier = sdk->AddComponent<SDKObject>();
        carrier->dontDestroyOnLoad = true;
        SDKObject::SetInstance(nullptr);  // as scene data would have it: the field is set before creation
        SDKObject::SetInstance(carrier);
        // One frame has already run when the caller gets the Ads component, so a network the test
        // wants in place from the start must be installed before this method.
        Frames(1);
        return *ads;
    }

    void Frames(int n) {
        // Each frame advances by the fixed step and not by real time, which keeps recorded call
        // times repeatable.
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }
    // Frames until `seconds` of unscaled time have passed since the run began.
    void RunUntil(double seconds) {
        while (eng::Time::UnscaledTime() + 1e-6 < seconds) Frames(1);
    }
    // False covers three cases: no carrier was made, the object is gone, or it is still switched
    // off.
    bool AttributionActive() const {
        eng::GameObject* o = attributionObject.Get();
        return o != nullptr && o->ActiveSelf();
    }

    static constexpr const char* kKey =
        "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yAB";

    std::unique_ptr<eng::AnalyticsService> previousAnalytics;
    RecordingAnalytics* analytics = nullptr;
    eng::Ref<eng::GameObject> attributionObject;
};

}  // namespace servicestest
