#pragma once
// The shipped fight scene over a copy of the shipped designer data whose cosmetics are the test's own, so
// the windows are tested against a catalogue that holds still: a hat first (as a catalogue may well
// begin), three full-body sets built on the hero's bones (the first with a boost) and a second hat. The
// sets are earned in the order Robe (2 wins), Armour (1), Cape (3); hats are picked up Cap, then Crown.
// Rewarded ads are scripted, and every "skin_unlock" sent is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/AssetFolder.h"
#include "../support/ScenarioTest.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/analytics/AnalyticsService.h"
#include "popups/AdsCalls.h"
#include "skins/SkinsData.h"

namespace shop_test {

// Indices into the test's Skins.
constexpr int kCap = 0, kRobe = 1, kArmour = 2, kCape = 3, kCrown = 4;

// A set covering the body and the head, following the hero's bones.
inline std::string SetTemplate(const std::string& name, const std::string& colour) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "SkinSetController", "CurrentHips": "Model"}],
        "children": [{"name": "Model", "children": [{"name": "Body", "position": [0, 1.05, 0], "children": [
            {"name": "Body piece", "components": [{"type": "MeshRenderer",
                "mesh": {"kind": "Capsule", "radius": 0.5, "height": 1.3}, "material": {"colour": )" +
           colour + R"(, "smooth": true}}]},
            {"name": "Head", "position": [0, 0.93, 0], "children": [
                {"name": "Head piece", "components": [{"type": "MeshRenderer",
                    "mesh": {"kind": "Sphere", "radius": 0.43}, "material": {"colour": )" +
           colour + R"(, "smooth": true}}]},
                {"name": "Visor", "position": [0, 0.02, 0.36], "components": [{"type": "MeshRenderer",
                    "mesh": {"kind": "Box", "size": [0.5, 0.14, 0.14]},
                    "material": {"colour": [0.1, 0.1, 0.15, 1]}}]}]}]}]}]})";
}

// The copy of the shipped data with the test's catalogue; made before the run that reads it.
struct ShopAssets {
    test_support::AssetFolder data{"assets"};
    ShopAssets() {
        for (const auto& entry : std::filesystem::directory_iterator(BRAWL_SOURCE_ASSETS))
            if (entry.is_directory()) data.CopyShipped(entry.path().filename().string());
        data.Write("templates/test/Cap.json", R"({"name": "Cap", "children": [{"name": "Dome",
            "components": [{"type": "MeshRenderer", "mesh": {"kind": "Sphere", "radius": 0.3},
            "material": {"colour": [0.9, 0.2, 0.2, 1]}}]}]})");
        data.Write("templates/test/Crown.json", R"({"name": "Crown", "components": [{"type": "MeshRenderer",
            "mesh": {"kind": "Cylinder", "radius": 0.3, "height": 0.3}, "material": {"colour": [1, 0.8, 0.2, 1]}}]})");
        data.Write("templates/test/Robe.json", SetTemplate("Robe", "[0.55, 0.25, 0.85, 1]"));
        data.Write("templates/test/Armour.json", SetTemplate("Armour", "[0.75, 0.78, 0.85, 1]"));
        data.Write("templates/test/Cape.json", SetTemplate("Cape", "[0.2, 0.6, 0.3, 1]"));
        data.Write("boosts/TestHp.json", R"({"Type": "Hp", "Description": "+{0} HP", "AdditionalHp": 2})");
        data.Write("settings/SkinsData.json", R"({"Skins": [
            {"Slot": "Head", "Model": "templates/test/Cap", "CoinsPrice": 100},
            {"Slot": "Set", "Model": "templates/test/Robe", "Boost": "boosts/TestHp", "CoinsPrice": 500},
            {"Slot": "Set", "Model": "templates/test/Armour", "CoinsPrice": 500},
            {"Slot": "Set", "Model": "templates/test/Cape", "CoinsPrice": 500},
            {"Slot": "Head", "Model": "templates/test/Crown", "CoinsPrice": 100}],
            "UnlockPrice": [100],
            "unlockHatsData": [{"SkinId": 0}, {"SkinId": 4}],
            "unlockSetsData": [{"SkinId": 1, "LevelsToUnlock": 2}, {"SkinId": 2, "LevelsToUnlock": 1},
                               {"SkinId": 3, "LevelsToUnlock": 3}]})");
    }
};

// A scripted rewarded-ad network: ready or not, and the player's answer held until the test gives it.
struct RewardedAds {
    bool ready = true;
    int shown = 0;
    std::string lastPlacement;
    brawl::AdsCalls::Action success, dismiss, error;
    void Install() {
        brawl::AdsCalls::RunHooks().isRewardReady = [this] { return ready; };
        brawl::AdsCalls::RunHooks().isNetworkReachable = [this] { return ready; };
        brawl::AdsCalls::RunHooks().showRewardAd = [this](brawl::AdsCalls::Action s,
                                                          brawl::AdsCalls::Action d, const std::string& p,
                                                          brawl::AdsCalls::Action e) {
            if (!ready) return false;
            ++shown;
            lastPlacement = p;
            success = std::move(s);
            dismiss = std::move(d);
            error = std::move(e);
            return true;
        };
    }
    void Watch() { std::exchange(success, nullptr)(); }
    void CloseEarly() { std::exchange(dismiss, nullptr)(); }
    void Fail() { std::exchange(error, nullptr)(); }
};

// Every "skin_unlock" the game reports, as "skin_type skin_name unlock_type".
class SkinUnlockEvents final : public eng::AnalyticsService {
public:
    std::vector<std::string> sent;
    void ReportEvent(const std::string& name, const eng::AnalyticsParams& params) override {
        if (name != "skin_unlock") return;
        std::string line;
        for (const auto& [key, value] : params) line += (line.empty() ? "" : " ") + ValueText(value);
        sent.push_back(line);
    }
    void SendBufferedEvents() override {}
};

class SkinWindowsTest : protected ShopAssets, public test_support::ScenarioTest {
protected:
    SkinWindowsTest() : ScenarioTest(1, data.root) {}
    void SetUp() override {
        auto events = std::make_unique<SkinUnlockEvents>();
        unlocks = events.get();
        previousAnalytics = eng::AnalyticsService::InstallCurrent(std::move(events));
        ads.Install();
    }
    void TearDown() override { eng::AnalyticsService::InstallCurrent(std::move(previousAnalytics)); }

    // Plays `level` from a direct start until the fight runs.
    brawl::GameRoot& StartLevel(int level) {
        EXPECT_NE(PlayLevel(level), nullptr);
        EXPECT_TRUE(FramesUntil(
            [] {
                return brawl::GameRoot::TryInstance() != nullptr &&
                       brawl::GameRoot::Instance().CurrentState() == brawl::GameRoot::States::LevelStart;
            },
            200));
        brawl::GameRoot& root = brawl::GameRoot::Instance();
        root.levelStart->RunGame();
        Frames(2);
        return root;
    }
    // Wins `level` (the boss dies).
    brawl::GameRoot& Win(int level) {
        brawl::GameRoot& root = StartLevel(level);
        root.Fire(brawl::GameRoot::Triggers::BossDied);
        Frames(1);
        return root;
    }
    static std::string Name(int skin) {
        return brawl::SkinsData::Instance().Skins[static_cast<std::size_t>(skin)].Name();
    }
    static bool Owns(int skin) {
        const auto owned = brawl::PlayerData::Instance().GetPurchasedSkins();
        return std::find(owned.begin(), owned.end(), Name(skin)) != owned.end();
    }

    RewardedAds ads;
    SkinUnlockEvents* unlocks = nullptr;
    std::unique_ptr<eng::AnalyticsService> previousAnalytics;
};

}  // namespace shop_test
