// The shop on the map scene as the game builds it, over a catalogue of the test's own (twenty hats, one
// of them for an ad and one only from the power meter, and nine sets): its pages, dots and placeholders,
// the coin roulette's prices, the roulette's pulses, try-on, wearing and taking off, the machine that keeps
// roulettes and tab switches apart, what a roulette saves before it plays, the ad roulette, and the map's
// shop badge.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../app/GameRun.h"
#include "map/MainSceneCharacter.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/base/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Image.h"
#include "popups/AdsCalls.h"
#include "shop/SkinButton.h"
#include "shop/SkinWindowButton.h"
#include "shop/SkinsPopup.h"
#include "skins/SkinController.h"
#include "skins/SkinsData.h"
#include "support/AssetFolder.h"

// A namespace of its own: the tests build in unity batches, where other files' helpers are near.
namespace shop_popup {
namespace {

using namespace brawl;
using States = SkinsPopup::States;

// Every event handed to analytics, by name and parameters.
class RecordedEvents final : public eng::AnalyticsService {
public:
    // Parameter values are kept as text whatever type they were reported with, so tests compare
    // against plain strings such as "random_coins".
    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
    };
    // In the order reported, which is why back() on a filtered list gives the latest event.
    std::vector<Event> events;
    void ReportEvent(const std::string& name, const eng::AnalyticsParams& parameters) override {
        Event e{name, {}};
        for (const auto& [key, value] : parameters) e.params[key] = ValueText(value);
        events.push_back(std::move(e));
    }
    void SendBufferedEvents() override {}
    // Returns copies, so a result a test holds on to does not grow when later events arrive. With
    // no match the list is empty, so tests check its size before they read back() or index 0.
    std::vector<Event> Named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
};

// The numbers the tests below rely on: Hat1 to Hat20 cost 10 to 200 coins (n * 10), Suit1 to Suit9
// cost 501 to 509, and the roulette prices are 100 and then 250. Changing one of them changes
// expected coins, page counts and badge cases further down.
std::string Catalogue() {
    std::string skins;
    // A hat record always ends in a comma because the sets follow it in the same JSON array; the
    // last set is the one that leaves it out.
    for (int n = 1; n <= 20; ++n) {
        std::string record = R"({"Slot": "Head", "Model": "templates/test/Hat)" + std::to_string(n) +
                             R"(", "CoinsPrice": )" + std::to_string(n * 10);
        if (n == 19) record += R"(, "CanBuyForAds": true)";
        if (n == 20) record += R"(, "OnlyPowerMeter": true)";
        skins += record + "},";
    }
    for (int n = 1; n <= 9; ++n)
        skins += R"({"Slot": "Set", "Model": "templates/test/Suit)" + std::to_string(n) +
                 R"(", "CoinsPrice": )" + std::to_string(500 + n) + "}" + (n < 9 ? "," : "");
    return R"({"Skins": [)" + skins + R"(], "UnlockPrice": [100, 250]})";
}

// The shipped game with the test's catalogue in place of the shipped one.
const test_support::AssetFolder& Prepared(const test_support::AssetFolder& folder) {
    // Returns the folder it was given, so the fixture can fill it inside its own initializer list,
    // before the game that reads it is built.
    for (const char* dir : {"ads", "animations", "animators", "curves", "levels", "materials", "scenes",
                            "settings", "templates"})
        folder.CopyShipped(dir);
    // Every Model path of the catalogue gets a template behind it: a flat box for a hat, so that
    // trying one on has something to load.
    for (int n = 1; n <= 20; ++n) {
        const std::string name = "Hat" + std::to_string(n);
        folder.Write(
            "templates/test/" + name + ".json",
            R"({"name": ")" + name +
                R"(", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Box", "size": [0.5, 0.2, 0.5]}}]})");
    }
    // A set needs more structure than a hat: its controller names the child "Model" as
    // CurrentHips, and the mesh sits one level below that child.
    for (int n = 1; n <= 9; ++n) {
        const std::string name = "Suit" + std::to_string(n);
        folder.Write("templates/test/" + name + ".json",
                     R"({"name": ")" + name +
                         R"(", "components": [{"type": "SkinSetController", "CurrentHips": "Model"}],
                        "children": [{"name": "Model", "children": [{"name": "Body", "components": [
                        {"type": "MeshRenderer", "mesh": {"kind": "Capsule"}}]}]}]})");
    }
    // Written after the shipped settings folder is copied, so that this catalogue is the one that
    // stays.
    folder.Write("settings/SkinsData.json", Catalogue());
    return folder;
}

// Runs a whole headless game per test and replaces its outside edges: analytics are recorded,
// rewarded ads wait for the test to decide their outcome, and log lines are collected. A test sets
// up the save first, then calls OpenShop, since the helpers that look at cells, the roll or the
// preview read the shop pointer it fills in.
class SkinsPopupTest : public ::testing::Test {
protected:
    // A null store means a fresh in-memory save; the on-disk fixture below passes its own. The
    // hooks go in after the game is built, and before a test loads its first scene.
    explicit SkinsPopupTest(std::unique_ptr<eng::KeyValueStore> store = nullptr)
        : run(Options(Prepared(folder), std::move(store))) {
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { logged.emplace_back(line); });
        // The plain pointer is taken before ownership moves to the service slot, so tests can
        // still read the events; the service replaced is kept to be put back at the end.
        auto recorder = std::make_unique<RecordedEvents>();
        analytics = recorder.get();
        previous = eng::AnalyticsService::InstallCurrent(std::move(recorder));
        // The placement is noted even when no ad is ready, so a test can tell a refused ad from
        // one never asked for. When an ad is ready nothing is called back here: the three
        // callbacks are stored, and the test fires the one whose outcome it wants.
        AdsCalls::RunHooks().showRewardAd = [this](AdsCalls::Action success, AdsCalls::Action dismiss,
                                                   const std::string& placement, AdsCalls::Action error) {
            placements.push_back(placement);
            if (!adReady) return false;
            onSuccess = std::move(success);
            onDismiss = std::move(dismiss);
            onError = std::move(error);
            return true;
        };
        // An interstitial is over the moment it is asked for, so closing the shop does not wait
        // for one.
        AdsCalls::RunHooks().showInterstitial = [this](const std::string& placement, AdsCalls::Action over) {
            interstitials.push_back(placement);
            if (over) over();
        };
    }
    // Putting the earlier service back releases the recorder, so the analytics pointer is not to
    // be used after this. The log sink holds a pointer to this fixture and has to be removed
    // before the fixture goes.
    ~SkinsPopupTest() override {
        eng::AnalyticsService::InstallCurrent(std::move(previous));
        eng::Debug::SetSink({});
        eng::Debug::SetEchoToStderr(true);
    }

    // Static because it runs in the initializer list, while the run member it feeds does not exist
    // yet.
    static GameRun::Options Options(const test_support::AssetFolder& folder,
                                    std::unique_ptr<eng::KeyValueStore> store) {
        GameRun::Options o;
        o.runtime = eng::Runtime::Options::Headless();
        o.runtime.assets = folder.root;
        o.runtime.store = store ? std::move(store) : eng::SqliteKeyValueStore::OpenInMemory("shop test");
        o.runtime.screenSize = glm::vec2(540.0f, 960.0f);
        // A fixed seed, so that a failing roll can be repeated.
        o.runtime.seed = 3;
        o.services = false;
        return o;
    }

    // A frame is 0.02 seconds, so Frames(30) after a close gives it 0.6 seconds to finish.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // The map on level 3 with the rating prompt long answered, then its shop opened from the menu.
    SkinsPopup& OpenShop() {
        // These are written before the scene loads, so the map starts with them already in place.
        PlayerData::RateUs.Set(5);
        save.SetCurrentLevel(3);
        eng::KeyValueStore::Current().SetInt("accepted", 1);
        CrossScene::Instance().CurrentData = nullptr;
        EXPECT_NE(engine.LoadScene("Menu"), nullptr);
        Frames(2);
        ZaborRoot& map = ZaborRoot::Instance();
        // Taken anew on each call because the Menu scene is loaded again. A test that opens the
        // shop twice must use the reference from the latest call, not an older one.
        shop = map.skinsPopup.Get();
        EXPECT_NE(shop, nullptr);
        map.menuWindow->SkinsClick();
        Frames(2);
        EXPECT_TRUE(shop->IsShown());
        return *shop;
    }
    // Owns every hat named here ("Hat3", ...).
    void Own(std::initializer_list<int> hats) {
        // SetPurchasedSkins adds one name to the saved list and does not replace it, so calls add
        // up within a test. Starting over takes a write to the stored text itself.
        for (int n : hats) save.SetPurchasedSkins("Hat" + std::to_string(n));
    }
    // Searches the tab being shown, so a hat is not found while the sets are up. Look a cell up
    // again after a roulette or a tab switch, since the grid may have been rebuilt in between.
    SkinButton* Cell(const std::string& name) const {
        for (const eng::Ref<SkinButton>& ref : shop->Items())
            if (ref && ref->CurrentData() != nullptr && ref->CurrentData()->Name() == name) return ref.Get();
        return nullptr;
    }
    // Goes through the cell's real button and then runs a frame. Tapping the same cell twice is a
    // toggle: the second tap takes the item off.
    void TapCell(const std::string& name) {
        SkinButton* cell = Cell(name);
        ASSERT_NE(cell, nullptr) << name;
        ASSERT_NE(cell->button(), nullptr);
        cell->button()->Click();
        Frames(1);
    }
    // Gives up after 500 frames, 10 seconds of game time, and then returns false. It returns true
    // at once when the shop is already idle, so a refused roulette passes through it as well.
    bool RollOver(int limit = 500) {
        for (int i = 0; i < limit && shop->CurrentState() != States::Idle; ++i) Frames(1);
        return shop->CurrentState() == States::Idle;
    }
    // The saved list as raw text, where each name has a comma in front of it: ",Hat1,Hat2".
    static std::string OwnedText() { return eng::KeyValueStore::Current().GetString("PurchasedSkins"); }
    // A missing hero gives a text of its own, because an empty string already means a bare head.
    std::string HeroHat() const {
        const MainSceneCharacter* hero = ZaborRoot::Instance().Player();
        const SkinController* dresser = hero != nullptr ? hero->GetComponent<SkinController>() : nullptr;
        return dresser != nullptr ? dresser->WornHat() : "<no hero>";
    }
    std::string PreviewHat() const { return shop->skinPlayerController->WornHat(); }

    // Declared before run on purpose: members are built in this order, and the game reads its
    // assets from the folder while it starts. The references below run are likewise taken once the
    // game exists.
    test_support::AssetFolder folder;
    std::vector<std::string> logged;
    GameRun run;
    eng::Runtime& runtime = run.runtime();
    eng::Engine& engine = runtime.engine();
    PlayerData& save = PlayerData::Instance();
    RecordedEvents* analytics = nullptr;
    std::unique_ptr<eng::AnalyticsService> previous;
    SkinsPopup* shop = nullptr;

    bool adReady = true;
    std::vector<std::string> placements, interstitials;
    // Empty until a ready ad has been asked for; they hold the callbacks of the latest one.
    AdsCalls::Action onSuccess, onDismiss, onError;
};

// ---- pages -------------------------------------------------------------------------------------------

TEST_F(SkinsPopupTest, EachTabIsAPagedGridWithADotAPageAndPlaceholdersFillingTheLastPage) {
    SkinsPopup& popup = OpenShop();
    struct Case {
        const char* tab;
        int records, pages, placeholders;
        float spacing;  // the pages' layout spacing and right padding
    };
    // A page holds 9 cells. Twenty hats need 3 pages, 27 cells, which leaves 27 - 20 = 7
    // placeholders; nine sets fill one page exactly. Going from hats to sets and back makes the
    // pager shrink from three dots to one and grow again.
    const Case cases[] = {
        {"hats", 20, 3, 7, 60.0f},  // the template's spacing between pages
        {"sets", 9, 1, 0, 0.0f},    // one page needs no room to swipe past
        {"hats", 20, 3, 7, 60.0f},  // and the spacing comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        if (std::string(c.tab) == "hats")
            popup.SelectHatsTab();
        else
            popup.SelectFullbodyTab();
        EXPECT_EQ(popup.CurrentState(), States::Idle);
        EXPECT_EQ(static_cast<int>(popup.Items().size()), c.records);
        EXPECT_EQ(popup.PageCount(), c.pages);
        EXPECT_EQ(popup.snap->PageCount(), c.pages) << "the pager sees every page and no idle one";
        EXPECT_EQ(static_cast<int>(popup.Dots().size()), c.pages);
        int activeDots = 0;
        // Counts the children of the container and not Dots(), so a dot left showing from a longer
        // tab would be noticed.
        for (eng::Transform* dot : popup.pagesContainer->Children())
            activeDots += dot->gameObject().ActiveSelf();
        EXPECT_EQ(activeDots, c.pages) << "pooled dots left over are hidden";
        // Items() holds the records alone, while CurrentItems() also holds the placeholders, so
        // the difference is the number of placeholders.
        EXPECT_EQ(static_cast<int>(popup.CurrentItems().size()) - c.records, c.placeholders);
        EXPECT_EQ(static_cast<int>(popup.CurrentItems().size()), c.pages * popup.PageSize);
        EXPECT_FLOAT_EQ(popup.layoutGroup->Spacing(), c.spacing);
        EXPECT_FLOAT_EQ(popup.layoutGroup->Padding().y, c.spacing);
    }
}

TEST_F(SkinsPopupTest, TheGridListsCoinItemsByPriceThenAdItemsThenPowerMeterItemsWithTheirMarkers) {
    SkinsPopup& popup = OpenShop();
    // Index 17 is the 18th hat: the coin hats run from Hat1 at 10 coins to Hat18 at 180, followed
    // by the two special ones.
    std::vector<std::string> order;
    for (const eng::Ref<SkinButton>& cell : popup.Items()) order.push_back(cell->CurrentData()->Name());
    ASSERT_EQ(order.size(), 20u);
    EXPECT_EQ(order.front(), "Hat1");
    EXPECT_EQ(order[17], "Hat18");
    EXPECT_EQ(order[18], "Hat19") << "the ad hat after every coin hat";
    EXPECT_EQ(order[19], "Hat20") << "the power-meter hat last";
    EXPECT_EQ(Cell("Hat19")->GetButtonBack(), SkinButton::Background::RewardVideo);
    EXPECT_TRUE(Cell("Hat19")->AdIcon->ActiveSelf());
    EXPECT_TRUE(Cell("Hat20")->PowerMeterIcon->ActiveSelf());
    EXPECT_FALSE(Cell("Hat1")->PowerMeterIcon->ActiveSelf());
    EXPECT_TRUE(Cell("Hat1")->PriceLabel->gameObject().ActiveSelf());
    EXPECT_EQ(Cell("Hat1")->PriceLabel->Text(), "10");
    EXPECT_FALSE(Cell("Hat19")->PriceLabel->gameObject().ActiveSelf()) << "an ad hat has no price";
    popup.SelectFullbodyTab();
    ASSERT_FALSE(popup.Items().empty());
    EXPECT_FALSE(popup.Items()[0]->PriceLabel->gameObject().ActiveSelf()) << "sets are earned, not bought";
}

// ---- the coin roulette ------------------------------------------------------------------------------

TEST_F(SkinsPopupTest, TheCoinRouletteCostsTheNextUnlockPriceAndIsRefusedWhenTheCoinsFallShort) {
    save.SetCoins(400);
    SkinsPopup& popup = OpenShop();
    struct Roll {
        int coinsAfter, boughtAfter;
        bool wins;
    };
    // From 400 coins: the first roll costs 100 and leaves 300, the second costs 250 and leaves 50,
    // and the third would cost 250 again and is refused. After the second purchase the two-entry
    // price list is used up and its last price stays, so the label reads 250 in all three rows.
    const Roll rolls[] = {{300, 1, true}, {50, 2, true}, {50, 2, false}};
    for (const Roll& r : rolls) {
        SCOPED_TRACE(r.coinsAfter);
        const std::string ownedBefore = OwnedText();
        popup.UnlockRandomSkinByCoins();
        ASSERT_TRUE(RollOver());
        EXPECT_EQ(save.Coins(), r.coinsAfter);
        EXPECT_EQ(save.UnlockedSkinsByCoins(), r.boughtAfter);
        EXPECT_EQ(OwnedText() != ownedBefore, r.wins);
        EXPECT_EQ(popup.CoinsLabel->Text(), "250") << "the price of the next roll";
    }
    const auto unlocks = analytics->Named("skin_unlock");
    ASSERT_EQ(unlocks.size(), 2u) << "one event per hat won";
    for (const auto& e : unlocks) {
        EXPECT_EQ(e.params.at("skin_type"), "head");
        EXPECT_EQ(e.params.at("unlock_type"), "random_coins");
        EXPECT_NE(OwnedText().find("," + e.params.at("skin_name")), std::string::npos);
    }
    EXPECT_EQ(save.CurrentHat(), unlocks.back().params.at("skin_name")) << "the last hat won is worn";
    EXPECT_EQ(HeroHat(), save.CurrentHat()) << "and the map's hero wears it";
    EXPECT_EQ(popup.coinsButton->GetMaterialFloat("_GrayscaleAmount"), 1.0f) << "50 coins buy nothing";
}

TEST_F(SkinsPopupTest, TheRoulettePulsesNineTimesOverTwoLockedHatsAndWinsAtOnceWithOne) {
    struct Case {
        std::vector<int> owned;  // on the first page (Hat1..Hat9)
        std::size_t pulses;
    };
    // With seven hats owned, Hat8 and Hat9 are left and the roll has something to alternate
    // between. With eight owned there is a single candidate and no pulses.
    const Case cases[] = {{{1, 2, 3, 4, 5, 6, 7}, 9u}, {{1, 2, 3, 4, 5, 6, 7, 8}, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulses);
        // The first case wins a hat and spends coins, so ownership, coins and the roll count are
        // all set back; otherwise the second case would start with another hat owned and a higher
        // price.
        eng::KeyValueStore::Current().SetString("PurchasedSkins", "");
        for (int n : c.owned) Own({n});
        save.SetCoins(1000);
        save.SetUnlockedSkinsByCoins(0);
        SkinsPopup& popup = OpenShop();
        popup.UnlockRandomSkinByCoins();
        // Read right after the call, before a frame runs: the whole sequence is chosen up front
        // and the frames just play it.
        const std::vector<eng::Ref<SkinButton>> roll = popup.LastRoll();
        if (c.pulses == 0) {
            EXPECT_EQ(popup.CurrentState(), States::Idle) << "won at once, without an animation";
            EXPECT_TRUE(SkinsPopup::IsSkinPurchased(*Cell("Hat9")->CurrentData()));
            EXPECT_TRUE(roll.empty());
            continue;
        }
        // This branch runs for the first case alone, so exactly one unlock event is expected here.
        EXPECT_EQ(popup.CurrentState(), States::Roll);
        ASSERT_EQ(roll.size(), c.pulses);
        ASSERT_EQ(analytics->Named("skin_unlock").size(), 1u) << "reported when paid for";
        const std::string won = analytics->Named("skin_unlock").back().params.at("skin_name");
        EXPECT_EQ(roll.back()->CurrentData()->Name(), won) << "the roll ends on the reward";
        // The eight before it alternate over the two shuffled candidates.
        for (std::size_t i = 0; i < 8; ++i) {
            const std::string name = roll[i]->CurrentData()->Name();
            EXPECT_TRUE(name == "Hat8" || name == "Hat9") << name;
            // Equal to the name two steps earlier means the pattern A B A B A B A B, with the
            // reward as the ninth pulse.
            if (i >= 2) {
                EXPECT_EQ(name, roll[i - 2]->CurrentData()->Name());
            }
        }
        // Together with the loop above this shows that both locked hats take part, not one of them
        // repeated.
        EXPECT_NE(roll[0]->CurrentData()->Name(), roll[1]->CurrentData()->Name());
        EXPECT_FALSE(popup.shopGroup->Interactable()) << "taps are blocked while it plays";
        ASSERT_TRUE(RollOver());
        EXPECT_TRUE(popup.shopGroup->Interactable());
        EXPECT_EQ(save.CurrentHat(), won);
        popup.Close();
        Frames(30);
    }
}

TEST_F(SkinsPopupTest, TheRouletteWinsAHatOfThePageShown) {
    // Owning the whole first page leaves nothing to win where the shop opens, so a prize can come
    // only from turning the page.
    Own({1, 2, 3, 4, 5, 6, 7, 8, 9});
    save.SetCoins(1000);
    SkinsPopup& popup = OpenShop();
    EXPECT_FALSE(popup.buttonsContainer->ActiveSelf());
    // Pages count from zero, so this is the second one; false skips the scrolling, and the page
    // counts as current without running a frame.
    popup.snap->SetPage(1, false);
    EXPECT_EQ(popup.GetCurrentPage(), 1);
    EXPECT_TRUE(popup.buttonsContainer->ActiveSelf()) << "the second page has hats to win";
    EXPECT_EQ(popup.Dots()[1]->GetComponent<eng::Image>()->Color(), popup.pageDotCurrentColor);
    popup.UnlockRandomSkinByCoins();
    ASSERT_TRUE(RollOver());
    ASSERT_EQ(analytics->Named("skin_unlock").size(), 1u);
    const std::string won = analytics->Named("skin_unlock")[0].params.at("skin_name");
    // Drops the three letters of "Hat", so "Hat12" gives 12. Page index 1 holds items 10 to 18,
    // and the ad and power-meter hats, 19 and 20, are on the page after it.
    const int number = std::stoi(won.substr(3));
    EXPECT_GE(number, 10);
    EXPECT_LE(number, 18) << won << " is on the second page";
    EXPECT_EQ(popup.GetCurrentPage(), 1) << "the grid is rebuilt on the same page";
}

TEST_F(SkinsPopupTest, WithNothingLockedOnThePageNeitherRouletteChargesOrShowsAnAd) {
    Own({1, 2, 3, 4, 5, 6, 7, 8, 9});
    save.SetCoins(1000);
    SkinsPopup& popup = OpenShop();
    EXPECT_FALSE(popup.buttonsContainer->ActiveSelf()) << "nothing to win: the roulette buttons are hidden";
    const std::string owned = OwnedText();
    // Called directly although the buttons are hidden, so it is the roulettes' own refusal that is
    // tested and not the missing button.
    popup.UnlockRandomSkinByCoins();
    EXPECT_EQ(popup.CurrentState(), States::Idle);
    popup.UnlockRandomSkin();
    EXPECT_EQ(popup.CurrentState(), States::Idle);
    // Two seconds of game time, so a charge or an ad that came late would still be seen.
    Frames(100);
    EXPECT_EQ(save.Coins(), 1000);
    EXPECT_EQ(save.UnlockedSkinsByCoins(), 0);
    EXPECT_EQ(OwnedText(), owned);
    EXPECT_TRUE(placements.empty()) << "no ad is asked for";
    EXPECT_TRUE(analytics->Named("skin_unlock").empty());
    EXPECT_TRUE(popup.shopGroup->Interactable());
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("Have no available skins!") != std::string::npos;
    }));
}

TEST_F(SkinsPopupTest, ARouletteRefusesTabSwitchesAndTheOtherRoulette) {
    // Two hats must stay locked: with one the roulette would win at once, and there would be no
    // Roll state in which to refuse anything.
    Own({1, 2, 3, 4, 5, 6, 7});
    save.SetCoins(1000);
    SkinsPopup& popup = OpenShop();
    popup.UnlockRandomSkinByCoins();
    ASSERT_EQ(popup.CurrentState(), States::Roll);
    const std::size_t cells = popup.Items().size();
    // Both calls are made in the middle of the roll. Neither may change the state, the filter or
    // the grid, and the single unlock event after the roll shows that the second roulette was not
    // kept waiting for its turn.
    popup.SelectFullbodyTab();
    popup.UnlockRandomSkin();
    EXPECT_EQ(popup.CurrentState(), States::Roll);
    EXPECT_EQ(popup.CurrentFilter(), SkinsData::SkinSlot::Head);
    EXPECT_EQ(popup.Items().size(), cells) << "the grid is the same grid";
    EXPECT_TRUE(placements.empty()) << "the ad roulette asked for no ad";
    ASSERT_TRUE(RollOver());
    EXPECT_EQ(analytics->Named("skin_unlock").size(), 1u);
    popup.SelectFullbodyTab();
    EXPECT_EQ(popup.CurrentFilter(), SkinsData::SkinSlot::Set) << "once it is over the tabs switch again";
    EXPECT_EQ(popup.tooltipLabel->Text(), "UNLOCK AS YOU PLAY");
    popup.SelectHatsTab();
    EXPECT_EQ(popup.tooltipLabel->Text(), "UNLOCK RANDOM");
}

// ---- the ad roulette ---------------------------------------------------------------------------------

TEST_F(SkinsPopupTest, TheAdRouletteGrantsOnlyForAWatchedAdAndSavesItBeforeItPlays) {
    Own({1, 2, 3, 4, 5, 6, 7});
    SkinsPopup& popup = OpenShop();
    struct Case {
        const char* outcome;
        bool ready;
        bool wins;
    };
    // All four outcomes run on the same open shop. The winning one has to be last, because the
    // checks before it expect an empty unlock list and it expects exactly one event.
    const Case cases[] = {{"no ad ready", false, false},
                          {"closed early", true, false},
                          {"failed", true, false},
                          {"watched", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        adReady = c.ready;
        // Cleared so that a callback left from the previous case cannot stand in for one the shop
        // failed to pass on.
        onSuccess = onDismiss = onError = {};
        const std::string owned = OwnedText();
        popup.UnlockRandomSkin();
        // Holds for the case without an ad too, since the hook notes the placement before it
        // answers.
        ASSERT_EQ(placements.back(), "random_skin_unlock");
        if (c.ready) {
            EXPECT_EQ(popup.CurrentState(), States::RollAds);
            EXPECT_FALSE(popup.shopGroup->Interactable()) << "the shop waits for the ad";
            const std::string outcome = c.outcome;
            AdsCalls::Action a = outcome == "watched" ? onSuccess : outcome == "failed" ? onError : onDismiss;
            ASSERT_TRUE(a);
            // Ends the ad from the test. The checks that follow run without a frame in between, so
            // the grant, or the return to idle, has to happen inside the callback.
            a();
        }
        if (c.wins) {
            EXPECT_NE(OwnedText(), owned) << "owned the moment the ad grants it, before the roulette";
            ASSERT_EQ(analytics->Named("skin_unlock").size(), 1u);
            const auto e = analytics->Named("skin_unlock").back();
            EXPECT_EQ(e.params.at("unlock_type"), "random_ads");
            EXPECT_EQ(e.params.at("skin_type"), "head");
            EXPECT_EQ(popup.LastRoll().size(), 9u);
            ASSERT_TRUE(RollOver());
            EXPECT_EQ(save.CurrentHat(), e.params.at("skin_name"));
        } else {
            EXPECT_EQ(OwnedText(), owned);
            EXPECT_TRUE(analytics->Named("skin_unlock").empty());
        }
        EXPECT_EQ(popup.CurrentState(), States::Idle);
        EXPECT_TRUE(popup.shopGroup->Interactable());
    }
}

// ---- wearing -----------------------------------------------------------------------------------------

TEST_F(SkinsPopupTest, ALockedHatIsOnlyTriedOnAndClosingTheShopKeepsTheWornOne) {
    // Hat2 is owned and worn while Hat5 is locked, so the preview and the save can be seen to part
    // ways.
    Own({2});
    save.SetCurrentHat("Hat2");
    SkinsPopup& popup = OpenShop();
    EXPECT_TRUE(Cell("Hat2")->IsSelected()) << "the worn hat is marked";
    EXPECT_EQ(PreviewHat(), "Hat2");
    TapCell("Hat5");
    EXPECT_EQ(PreviewHat(), "Hat5") << "tried on the preview";
    EXPECT_TRUE(Cell("Hat5")->IsSelected());
    EXPECT_FALSE(Cell("Hat2")->IsSelected());
    EXPECT_EQ(save.CurrentHat(), "Hat2");
    EXPECT_EQ(HeroHat(), "Hat2");
    TapCell("Hat5");  // taken off again: the worn hat stays worn
    EXPECT_EQ(save.CurrentHat(), "Hat2");
    popup.Close();
    Frames(30);
    EXPECT_EQ(save.CurrentHat(), "Hat2");
    EXPECT_EQ(HeroHat(), "Hat2");
    // Compares the whole list: exactly one interstitial, under this placement name.
    EXPECT_EQ(interstitials, std::vector<std::string>{"close_skins"});
    EXPECT_TRUE(ZaborRoot::Instance().menuWindow->IsShown()) << "the menu comes back";
}

TEST_F(SkinsPopupTest, TappingAnOwnedHatWearsItAndTappingTheWornHatTakesItOff) {
    Own({3, 4});
    save.SetCurrentHat("Hat3");
    OpenShop();
    TapCell("Hat4");
    EXPECT_EQ(save.CurrentHat(), "Hat4");
    EXPECT_EQ(HeroHat(), "Hat4") << "the map's hero is dressed after each change";
    // The second tap on the same cell: the hat is now the worn one, so it comes off and an empty
    // name is saved.
    TapCell("Hat4");
    EXPECT_EQ(save.CurrentHat(), "");
    EXPECT_EQ(PreviewHat(), "");
    EXPECT_EQ(HeroHat(), "");
    EXPECT_FALSE(Cell("Hat4")->IsSelected());
}

TEST_F(SkinsPopupTest, TheSetsTabMarksItsTabAndTriesASetOnThePreviewOnly) {
    // Sets share the purchase list with the hats, but the worn set is saved apart from the worn
    // hat.
    save.SetPurchasedSkins("Suit1");
    save.SetCurrentSkin("Suit1");
    SkinsPopup& popup = OpenShop();
    EXPECT_TRUE(popup.tabs[0]->IsSelected());
    EXPECT_EQ(popup.skinPlayerController->WornSkin(), "Suit1") << "the preview wears the saved set";
    popup.SelectFullbodyTab();
    EXPECT_TRUE(popup.tabs[1]->IsSelected());
    EXPECT_FALSE(popup.tabs[0]->IsSelected());
    EXPECT_TRUE(Cell("Suit1")->IsSelected());
    EXPECT_EQ(popup.BoostGroup->Alpha(), 0.0f) << "a set without a boost shows none";
    TapCell("Suit2");
    EXPECT_EQ(popup.skinPlayerController->WornSkin(), "Suit2");
    EXPECT_EQ(save.CurrentSkin(), "Suit1") << "a locked set is only tried on";
    popup.Close();
    Frames(30);
    EXPECT_EQ(save.CurrentSkin(), "Suit1");
}

TEST_F(SkinsPopupTest, ClosingTheShopAsksForItsInterstitialUnlessARewardedAdWasJustWatched) {
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        interstitials.clear();
        SkinsPopup& popup = OpenShop();
        // Set after the shop is open, because opening it loads the map and the flag belongs to
        // that scene's root.
        ZaborRoot::Instance().WasRV = watched;
        popup.Close();
        Frames(30);
        EXPECT_EQ(interstitials.size(), watched ? 0u : 1u);
        if (!watched) {
            EXPECT_EQ(interstitials[0], "close_skins");
        }
    }
}

// ---- the map's shop badge ----------------------------------------------------------------------------

TEST_F(SkinsPopupTest, TheShopBadgeNeedsTheCoinsALockedHatAndAnAffordableCoinItemNotOwnedExactly) {
    // Writes the saved list in one go, in its own ",name" form, from every record of the catalogue
    // that is not in the list of exceptions. It replaces whatever was owned before, so the cases
    // do not affect each other.
    auto ownAllBut = [&](std::vector<std::string> left) {
        std::string text;
        for (const SkinsData::SkinData& skin : SkinsData::Instance().Skins)
            if (std::find(left.begin(), left.end(), skin.Name()) == left.end()) text += "," + skin.Name();
        eng::KeyValueStore::Current().SetString("PurchasedSkins", text);
    };
    struct Case {
        const char* what;
        int coins;
        std::vector<std::string> locked;
        bool badge;
    };
    // No coin roll has been bought here, so the random hat costs 100: 99 coins fall one short.
    // With 150 the roll is covered but Hat18 at 180 is not, and both are needed. In the Hat1 case
    // the text "Hat1" still occurs inside the owned ",Hat10", so a plain text search would wrongly
    // take it for owned.
    const Case cases[] = {
        {"enough coins, one hat left and it is the ad hat", 1000, {"Hat19"}, false},
        {"an affordable coin hat left", 1000, {"Hat5"}, true},
        {"the coins do not cover the random hat", 99, {"Hat5"}, false},
        {"only a set left, no hat", 1000, {"Suit1"}, false},
        {"Hat1 left while Hat10 is owned: owned is exact", 1000, {"Hat1"}, true},
        {"a coin hat left that costs more than the coins", 150, {"Hat18"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save.SetCoins(c.coins);
        ownAllBut(c.locked);
        EXPECT_EQ(SkinWindowButton::HasSomethingNew(), c.badge);
    }
    // On the map's SHOP button, refreshed when the shop closes.
    save.SetCoins(1000);
    // The badge has a reason to show when the shop opens and loses it while the shop is up, so a
    // hidden indicator at the end means it was worked out again on closing.
    ownAllBut({"Hat5"});
    SkinsPopup& popup = OpenShop();
    ASSERT_NE(popup.btn.Get(), nullptr);
    ownAllBut({"Hat19"});
    popup.Close();
    Frames(30);
    EXPECT_FALSE(popup.btn->NewIndicator->ActiveSelf());
}

// ---- a game stopped during a roulette ----------------------------------------------------------------

class SkinsPopupOnDiskTest : public SkinsPopupTest {
protected:
    // Data() is static because it is needed for the base class, before this object has been built.
    SkinsPopupOnDiskTest() : SkinsPopupTest(eng::SqliteKeyValueStore::Open(Data().string())) {}
    static std::filesystem::path Data() {
        // Worked out once per process, so the game's store and the one the test opens later are on
        // the same folder. The seed and the address in the name keep separate runs apart, and
        // anything left under the same name is deleted first.
        static const std::filesystem::path dir = [] {
            auto d = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "test-folders" /
                     ("shop-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
            std::filesystem::remove_all(d);
            std::filesystem::create_directories(d);
            return d;
        }();
        return dir;
    }
};

TEST_F(SkinsPopupOnDiskTest, AGameStoppedDuringTheRouletteHasTheHatItPaidFor) {
    // Two locked hats again, so that the roulette really plays and can be interrupted.
    Own({1, 2, 3, 4, 5, 6, 7});
    save.SetCoins(400);
    SkinsPopup& popup = OpenShop();
    popup.UnlockRandomSkinByCoins();
    // A tenth of a second: enough for the roll to be under way, too short for it to end.
    Frames(5);
    ASSERT_EQ(popup.CurrentState(), States::Roll) << "the roulette is still playing";
    const std::string won = analytics->Named("skin_unlock").at(0).params.at("skin_name");
    // What a game killed now would find on disk.
    auto reopened = eng::SqliteKeyValueStore::Open(Data().string());
    // A second store reads the same folder while the game still has its own open, so it sees what
    // was written and not what the game holds in memory. The first roll costs 100, hence 400 - 100
    // = 300 coins, one roll counted and the hat already owned.
    EXPECT_NE(reopened->GetString("PurchasedSkins").find("," + won), std::string::npos);
    EXPECT_EQ(reopened->GetInt("Coins"), 300);
    EXPECT_EQ(reopened->GetInt("skinscoins"), 1);
    // Closes the second reader before the game goes on.
    reopened.reset();
    // And the shop going away mid-roulette reports nothing more and takes nothing back.
    ASSERT_NE(engine.LoadScene("Main"), nullptr);
    // Gives callbacks of the interrupted roulette time to fire, if any were left behind by the
    // scene change.
    Frames(20);
    EXPECT_EQ(analytics->Named("skin_unlock").size(), 1u);
    EXPECT_EQ(save.Coins(), 300);
    std::filesystem::remove_all(Data());
}

}  // namespace
}  // namespace shop_popup
