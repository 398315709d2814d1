// The shipped "PowerMeter" scene, headless: opening it counts the level, the free first push, the two
// pushes paid with a rewarded ad, the choice of the three rewards and their grants.

#include <gtest/gtest.h>

#include "hud/ScoreCounter.h"

#include <functional>
#include <vector>

#include "../../app/GameTypes.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelData.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "popups/AdsCalls.h"
#include "popups/ScoreCounterCalls.h"
#include "powermeter/PowerMeterController.h"
#include "powermeter/RewardItemPopup.h"
#include "settings/GameSettings.h"
#include "settings/MenuSettings.h"
#include "skins/SkinOwnership.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace brawl;
using Type = PowerMeterRewardType;

// Fixture for the bonus scene. The coin flights are caught by a hook and kept as plain amounts,
// the rewarded ads are scripted once a test calls Ads(), and time moves through Frames(), so a
// wait in a test is a number of frames at 0.02 s.
class PowerMeterTest : public test_support::RuntimeFixture {
protected:
    PowerMeterTest() : RuntimeFixture(ShippedData()) {}

    void SetUp() override {
        RegisterGameTypes();
        eng::Debug::SetEchoToStderr(false);
        // Some tests write reward weights straight into the loaded settings. Dropping the loaded
        // copy here and again in TearDown makes the next reader load it afresh, so those weights
        // do not carry over into another test.
        MenuSettings::Unload();
        // CrossScene is a singleton that outlives the test, so the scene data and the loading flag
        // a previous test left behind are cleared before anything is loaded.
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        // Stands in for the flying coins: one call is one batch, and the amounts are kept in the
        // order they were sent. The saved total is checked separately through PlayerData.
        ScoreCounterCalls::RunHooks().addScore = [this](int amount, glm::vec3, bool) {
            flights.push_back(amount);
        };
        // A fixed seed makes the weighted draws repeat from run to run.
        eng::Random::Seed(7);
        engine.SetHeadless(true);
        eng::Canvas::SetScreenSize({540.0f, 960.0f});
    }
    void TearDown() override {
        MenuSettings::Unload();
        eng::Debug::SetEchoToStderr(true);
    }
    // Fifty frames are one second of game time: Frames(120) is 2.4 s and Frames(180) is 3.6 s. The
    // waits in the tests are chosen against the scene's own delays, so a longer animation means
    // larger counts here.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Gives the first level in catalogue order marked as a power meter, or null when there is
    // none. Callers that copy the record dereference it directly, so they rely on the shipped
    // catalogue holding such a level.
    static std::shared_ptr<const LevelData> BonusRecord() {
        for (const auto& level : GameSettings::Instance().LevelSettings.Current->Levels)
            if (level->IsPowerMeter) return level;
        return nullptr;
    }
    // The record travels through CrossScene, so it has to be in place before LoadScene. The two
    // frames after that let the scene start before the controller is looked up. The reference
    // belongs to the loaded scene: do not use it once the scene has changed to "Menu".
    PowerMeterController& Open(std::shared_ptr<const LevelData> record = BonusRecord()) {
        auto data = std::make_shared<PowerMeterData>();
        data->LevelData = std::move(record);
        CrossScene::Instance().CurrentData = data;
        EXPECT_NE(engine.LoadScene("PowerMeter"), nullptr);
        Frames(2);
        return *eng::FindObjectOfType<PowerMeterController>();
    }
    // Scripted rewarded ads: ready or not; the answer is held until the test gives it.
    void Ads(bool ready) {
        adReady = ready;
        // Both hooks read adReady when they are called, not when they are installed, so a later
        // change of the flag takes effect at the next press.
        AdsCalls::RunHooks().isRewardReady = [this] { return adReady; };
        AdsCalls::RunHooks().showRewardAd = [this](AdsCalls::Action s, AdsCalls::Action d,
                                                   const std::string& p, AdsCalls::Action) {
            // Refusing comes before anything is recorded, so placements lists just the ads that
            // really opened, and an unready network leaves the held callbacks as they were.
            if (!adReady) return false;
            placements.push_back(p);
            // One ad's answers are held at a time; opening another replaces them. The fourth
            // callback is not kept, so these tests can answer with a watched ad or one closed
            // early.
            success = std::move(s);
            dismiss = std::move(d);
            return true;
        };
    }
    // A button counts as offered when it can be both seen and pressed. A missing group, one still
    // below half opacity, or one that is opaque but takes no input all count as not visible.
    static bool Visible(const eng::Ref<eng::CanvasGroup>& g) {
        return g && g->Alpha() > 0.5f && g->Interactable();
    }

    std::vector<int> flights;
    bool adReady = false;
    std::vector<std::string> placements;
    // Tests take these out with std::exchange before calling them, so an answer is given once and
    // the slot is already empty while the callback runs.
    AdsCalls::Action success, dismiss;
};

TEST_F(PowerMeterTest, OpeningCountsTheLevelOnceAndTheFreePushGrantsStageOne) {
    PlayerData& save = PlayerData::Instance();
    // The save is filled before the scene opens, because opening it already moves the level on
    // from 4 to 5.
    save.SetCurrentLevel(4);
    save.SetCoins(10);
    PowerMeterController& meter = Open();
    EXPECT_EQ(save.CurrentLevel(), 5) << "the level counts as played when the scene opens";
    EXPECT_EQ(save.LevelCount(), 1);
    Frames(30);
    EXPECT_EQ(save.CurrentLevel(), 5) << "once";
    // Fatal on purpose: the lines below index slots 0 to 2 and would read past the end of a
    // shorter list.
    ASSERT_EQ(meter.PowerMeterRewardItem.size(), 3u);
    // The shipped stop lists its rewards from the top down: a skin, a hat, 250 coins.
    EXPECT_EQ(meter.PowerMeterRewardItem[0]->ItemType, Type::Coins);
    EXPECT_EQ(meter.PowerMeterRewardItem[0]->CoinsAmount, 250);
    EXPECT_EQ(meter.PowerMeterRewardItem[1]->ItemType, Type::Hat);
    EXPECT_EQ(meter.PowerMeterRewardItem[2]->ItemType, Type::Skin);
    EXPECT_TRUE(Visible(meter.HitButtons[0]));
    EXPECT_FALSE(Visible(meter.ContinueButton));

    meter.TryShowAds();
    meter.TryShowAds();  // a quick second press starts nothing more
    // The delays add up to 0.95 + 1 + 1 + 0.5 = 3.45 s, and 180 frames are 3.6 s, which leaves
    // 0.15 s to spare.
    Frames(180);         // the swing (0.95 s), the next button (1 s), Continue fading in (1 s + 0.5 s)
    EXPECT_EQ(meter.StageIndex, 2);
    // 10 saved coins and one grant of 250 make 260. Had the second press granted the same reward
    // again, the total would be 510.
    EXPECT_EQ(save.Coins(), 260) << "250 coins in one step";
    EXPECT_EQ(flights, (std::vector<int>{100, 100, 50})) << "flying in batches of at most 100";
    EXPECT_TRUE(Visible(meter.HitButtons[1])) << "the stage-2 push is offered";
    EXPECT_TRUE(meter.ContinueButton->Interactable());
    EXPECT_GT(meter.ContinueButton->Alpha(), 0.9f) << "and Continue has faded in";
    EXPECT_TRUE(placements.empty()) << "the first push needs no ad";
}

// The scene's coin counter opens on the saved total, not on 0.
TEST_F(PowerMeterTest, TheCoinCounterStartsAtTheSavedCoins) {
    // Saved before Open(), since the counter takes its starting value from the save when the scene
    // starts.
    PlayerData::Instance().SetCoins(275);
    Open();
    ScoreCounter* counter = ScoreCounter::TryInstance();
    ASSERT_NE(counter, nullptr);
    // The number and the drawn text are checked separately: a counter may hold the right score
    // while its label still shows the text from the scene.
    EXPECT_EQ(counter->Score, 275);
    ASSERT_NE(counter->scoreLabel.Get(), nullptr);
    EXPECT_EQ(counter->scoreLabel->Text(), "275");
}

TEST_F(PowerMeterTest, PaidPushesNeedAWatchedAdAndAnAdClosedEarlyLeavesWithoutTheReward) {
    Ads(true);
    PlayerData& save = PlayerData::Instance();
    PowerMeterController& meter = Open();
    meter.TryShowAds();
    // 2.4 s cover the free swing (0.95 s) and the wait for the next button (1 s), so the stage-2
    // push can be made.
    Frames(120);
    const std::string hat = meter.PowerMeterRewardItem[1]->ModelName;
    meter.TryShowAds();
    // Comparing the whole list also shows that the free push opened no ad. The placement name ends
    // in the number of the stage being paid for.
    ASSERT_EQ(placements, (std::vector<std::string>{"powermeter_2"}));
    // 1.2 s is longer than the 0.95 s swing, so a push that had started without the ad's answer
    // would already have moved StageIndex to 3.
    Frames(60);
    EXPECT_EQ(meter.StageIndex, 2) << "nothing happens until the ad is watched";
    std::exchange(success, nullptr)();
    Frames(80);
    EXPECT_EQ(meter.StageIndex, 3);
    EXPECT_TRUE(SkinOwnership::IsSkinPurchased(hat)) << "the hat is owned at once";
    ASSERT_TRUE(meter.RewardPopup->IsShow) << "and shown";
    // The hat is owned from the grant on but is put on when its window closes, so the window has
    // to be closed before CurrentHat is read.
    meter.RewardPopup->Cancel();
    Frames(10);
    EXPECT_EQ(save.CurrentHat(), hat) << "worn once its window is closed";

    const std::string skin = meter.PowerMeterRewardItem[2]->ModelName;
    meter.TryShowAds();
    EXPECT_EQ(placements.back(), "powermeter_3");
    // Answers with the dismiss callback alone; success is not called for this ad. The controller
    // then leaves for the menu without a call to ExitPowerMeter().
    std::exchange(dismiss, nullptr)();
    Frames(60);
    EXPECT_FALSE(SkinOwnership::IsSkinPurchased(skin)) << "no reward for an ad closed early";
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu") << "and the scene leaves";
}

TEST_F(PowerMeterTest, WithNoAdReadyTheStageButtonComesBackWithContinueAndAHint) {
    Ads(false);
    PowerMeterController& meter = Open();
    meter.TryShowAds();
    Frames(120);
    // The first push went through with no ad ready because it asks for none. This one asks, is
    // refused by the hook, and must put the stage back as it was instead of waiting for an answer
    // that will not come.
    meter.TryShowAds();  // stage 2, nothing to watch
    Frames(5);
    EXPECT_TRUE(Visible(meter.HitButtons[1])) << "the stage-2 button is back";
    EXPECT_TRUE(meter.CanClick());
    ASSERT_TRUE(meter.NoVideoHint);
    EXPECT_TRUE(meter.NoVideoHint->gameObject().ActiveSelf()) << "and the player is told why";
    // Continue needs its 1 s wait and 0.5 s fade; 80 frames are 1.6 s.
    Frames(80);
    EXPECT_TRUE(meter.ContinueButton->Interactable()) << "so there is always a way out";
    meter.ExitPowerMeter();
    Frames(60);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu");
}

TEST_F(PowerMeterTest, AHeartRaisesTheBonusHealthOfTheNextLevels) {
    // A copy, because the record is shared with the loaded level catalogue and the steps are about
    // to be replaced.
    auto record = std::make_shared<LevelData>(*BonusRecord());
    // Steps run from the top slot down, so the last entry lands in slot 0, the one the free push
    // wins. With a single push the coins and the upper heart are not reached.
    record->PowerMeterData.Steps = {{Type::Heart, 1}, {Type::Coins, 5}, {Type::Heart, 1}};
    PowerMeterController& meter = Open(record);
    ASSERT_EQ(meter.PowerMeterRewardItem[0]->ItemType, Type::Heart);
    meter.TryShowAds();
    Frames(120);
    EXPECT_EQ(PlayerData::Instance().BonusHealth(), 1);
}

// `extra` and every hat and set the shipped power meter may draw, so that owning them all leaves it
// nothing to offer but coins and hearts.
std::vector<std::string> EveryRewardCosmetic(std::vector<std::string> extra) {
    // The names are copied out as strings, so the list stays valid after a test unloads the
    // settings it was read from. Empty template references are skipped, and names already in
    // `extra` may appear twice.
    const PowerMeterSettings& s = MenuSettings::Instance().PowerMeterSettings;
    for (const auto* list : {&s.HatsTemplates, &s.SkinsTemplates})
        for (const auto& model : *list)
            if (model) extra.push_back(model.asset->Name());
    return extra;
}

// The reward of each slot in the order of preference: the level's own steps, the designer's fixed lists,
// the weighted draw; owned items are never offered.
TEST_F(PowerMeterTest, RewardChoiceFollowsItsOrderOfPreference) {
    const SkinsData& skins = SkinsData::Instance();
    // A step names its hat or set by index into SkinsData::Skins. Looking the index up by name
    // keeps the test independent of the catalogue's order; -1 means not found and is stopped by
    // the asserts below.
    auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < skins.Skins.size(); ++i)
            if (skins.Skins[i].Name() == name) return static_cast<int>(i);
        return -1;
    };
    const int knight = indexOf("SetKnight");
    const int topHat = indexOf("HatTop");
    ASSERT_GE(knight, 0);
    ASSERT_GE(topHat, 0);
    const std::vector<std::string> everyReward = EveryRewardCosmetic({"SetKnight", "HatTop"});
    // `steps` is written top slot first, as in a level record. `owned` is bought before the scene
    // opens, and the three types are what the slots must then hold.
    struct Case {
        const char* what;
        std::vector<PowerMeterStepData> steps;
        std::vector<std::string> owned;
        Type top, middle, bottom;
    };
    const std::vector<Case> cases = {
        {"three coin steps, top first",
         {{Type::Coins, 30}, {Type::Coins, 20}, {Type::Coins, 10}},
         {},
         Type::Coins,
         Type::Coins,
         Type::Coins},
        {"a short list: the rest is drawn", {{Type::Skin, knight}}, {}, Type::Skin, Type::Hat, Type::Coins},
        {"an owned step falls through",
         {{Type::Skin, knight}, {Type::Hat, topHat}},
         everyReward,
         Type::Heart,
         Type::Coins,
         Type::Coins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh in-memory store for each case: the third case buys every cosmetic, and purchases
        // kept from one case would change what another may be offered.
        eng::KeyValueStore::InstallCurrent(eng::SqliteKeyValueStore::OpenInMemory(c.what));
        for (const std::string& name : c.owned) PlayerData::Instance().SetPurchasedSkins(name);
        auto record = std::make_shared<LevelData>(*BonusRecord());
        record->PowerMeterData.Steps = c.steps;
        // Weights that make the draw certain: every unowned hat and skin against weight 0.
        MenuSettings::Unload();
        // The settings are handed out as const, so the cast is what lets the test set the weights
        // the controller will read. It must come after Unload(), which would drop the change, and
        // before Open(), which chooses the rewards.
        auto& s = const_cast<PowerMeterSettings&>(MenuSettings::Instance().PowerMeterSettings);
        // With nothing owned, coins and hearts weigh 0 and cannot win a draw against a hat or
        // skin. With everything owned they are all that is left, so they get weight 1 to stay in
        // the pool.
        s.CoinChange = c.owned.empty() ? 0 : 1;
        s.HeartChange = c.owned.empty() ? 0 : 1;
        PowerMeterController& meter = Open(record);
        // Slot 2 is the top and slot 0 the bottom, the reverse of the step list: steps of 30, 20
        // and 10 coins put 30 in slot 2 and 10 in slot 0.
        EXPECT_EQ(meter.PowerMeterRewardItem[2]->ItemType, c.top);
        EXPECT_EQ(meter.PowerMeterRewardItem[1]->ItemType, c.middle);
        EXPECT_EQ(meter.PowerMeterRewardItem[0]->ItemType, c.bottom);
        if (c.steps.size() == 3) {
            EXPECT_EQ(meter.PowerMeterRewardItem[2]->CoinsAmount, 30);
            EXPECT_EQ(meter.PowerMeterRewardItem[0]->CoinsAmount, 10);
        }
        for (const auto& item : meter.PowerMeterRewardItem) {
            // Checked whatever the case expects: a hat or skin in any slot must be one the player
            // does not own yet, or the push would win nothing new.
            if (item->ItemType == Type::Hat || item->ItemType == Type::Skin) {
                EXPECT_FALSE(SkinOwnership::IsSkinPurchased(item->ModelName)) << item->ModelName;
            }
        }
    }
}

TEST_F(PowerMeterTest, DrawsAndBatchesNeverJam) {
    // An empty pool (every candidate owned, weight 0) gives the fall-back coins.
    for (const std::string& name : EveryRewardCosmetic({})) PlayerData::Instance().SetPurchasedSkins(name);
    auto& s = const_cast<PowerMeterSettings&>(MenuSettings::Instance().PowerMeterSettings);
    s.CoinChange = 0;
    s.HeartChange = 0;
    s.MaxCoinsPerRewardStep = 0.3f;  // below one coin
    // A default record instead of the shipped bonus level, so the shipped steps play no part in
    // the choice.
    PowerMeterController& meter = Open(std::make_shared<LevelData>());
    // Asks for the top slot's reward directly. The result is optional, so it is checked before it
    // is read.
    const auto top = meter.GetRandomReward(2);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->Type, Type::Coins);
    EXPECT_EQ(top->Value, s.CoinsAmount_r1);
    // Two weights of 0 leave nothing to draw from; the answer is an empty name, neither "a" nor
    // "b".
    EXPECT_EQ(PowerMeterController::GetRandomizationItem("a", "b", 0, 0), "");
    meter.TryShowAds();
    Frames(120);
    // A limit of 0.3 cut down to whole coins would be 0, and batches of 0 would never use up the
    // amount. With the limit raised to one coin, the number of flights equals the number of coins.
    EXPECT_EQ(static_cast<int>(flights.size()), s.CoinsAmount_r1) << "batches of one coin, never of none";
}

TEST_F(PowerMeterTest, OwningANameThatContainsAnotherDoesNotOwnIt) {
    // The longer name contains the shorter one, so a plain text search through the saved purchases
    // would wrongly find "HatTop" as well.
    PlayerData::Instance().SetPurchasedSkins("HatTopRed");
    EXPECT_FALSE(SkinOwnership::IsSkinPurchased("HatTop"));
    EXPECT_TRUE(SkinOwnership::IsSkinPurchased("HatTopRed"));
    const SkinsData& skins = SkinsData::Instance();
    for (std::size_t i = 0; i < skins.Skins.size(); ++i) {
        if (skins.Skins[i].Name() == "HatTop") {
            // Availability is asked by catalogue index, so this also covers the way from index to
            // name to ownership.
            EXPECT_TRUE(PowerMeterController::IsRewardAvailable({Type::Hat, static_cast<int>(i)}));
        }
    }
}

TEST_F(PowerMeterTest, ThreePushesFlyTheArrowAndLeaveByThemselves) {
    Ads(true);
    PowerMeterController& meter = Open();
    // Kept by value before the first push, so it still holds the resting place once the arrow has
    // moved.
    const glm::vec3 arrowAt = meter.ArrowObject->Position();
    meter.TryShowAds();
    Frames(120);
    meter.TryShowAds();
    std::exchange(success, nullptr)();
    Frames(80);
    // The hat's window is closed first, so the window seen open after the third push can only be
    // the skin's.
    meter.RewardPopup->Cancel();
    Frames(10);
    meter.TryShowAds();
    std::exchange(success, nullptr)();
    Frames(90);
    // The index stands one past the last stage: it reads 2 after the first push, 3 after the
    // second and 4 after the third.
    EXPECT_EQ(meter.StageIndex, 4);
    EXPECT_GT(glm::distance(meter.ArrowObject->Position(), arrowAt), 3.0f) << "the arrow has flown off";
    for (const auto& b : meter.HitButtons) EXPECT_FALSE(Visible(b));
    ASSERT_TRUE(meter.RewardPopup->IsShow) << "the won skin is shown";
    // Four seconds, far more than the 1.2 s in which the scene leaves once the window is closed,
    // so an exit that ignored the window would show here.
    Frames(200);
    EXPECT_EQ(engine.ActiveScene()->Name(), "PowerMeter") << "waits for the skin's window";
    meter.RewardPopup->Cancel();
    Frames(60);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu");
}

TEST_F(PowerMeterTest, ADirectStartOnABonusStopOpensItsScene) {
    auto data = std::make_shared<MainSceneData>();
    // Level numbers count from 0 while the asset names count from 1.
    data->CurrentLevel = 4;  // Level_05
    CrossScene::Instance().CurrentData = data;
    ASSERT_NE(engine.LoadScene("Main"), nullptr);
    Frames(60);
    EXPECT_EQ(engine.ActiveScene()->Name(), "PowerMeter");
    // The scene's name alone would not show that its controller was built, so the object is looked
    // up too.
    EXPECT_NE(eng::FindObjectOfType<PowerMeterController>(), nullptr);
}

}  // namespace
