// The hat keep window on the shipped fight scene, headless, with the test's own catalogue: the hat picked
// up in a won level is offered before the result window; kept for a watched ad it is owned and worn from
// the next level, skipped it is not owned and the next pick-up looks past it; no ad leaves the choice open.

#include <gtest/gtest.h>

#include "SkinWindowsFixture.h"
#include "gameplay/EndGame.h"
#include "popups/ResultWindow.h"
#include "shop/HatKeepWindow.h"

namespace {

using namespace brawl;
using namespace shop_test;
using States = GameRoot::States;

class HatKeepWindowTest : public SkinWindowsTest {
protected:
    // Plays level 0 with `hat` picked up, wins it and waits for the hat offer.
    HatKeepWindow& WinWithHat(int hat) {
        GameRoot& root = StartLevel(0);
        root.PickedUpHat = SkinsData::Instance().Skins[static_cast<std::size_t>(hat)];
        root.Fire(GameRoot::Triggers::BossDied);
        HatKeepWindow& window = *root.endGameState->hatKeepWindow;
        EXPECT_TRUE(FramesUntil([&] { return window.IsShown(); }, 10));
        Frames(30);
        return window;
    }
    static std::string Shown(const HatKeepWindow& window) {
        for (const eng::Transform* child : window.renderer->container->Children())
            if (child->gameObject().IsAlive()) return child->gameObject().Name();
        return "";
    }
    static bool ResultShown() { return GameRoot::Instance().endGameState->resultWindow->IsShown(); }
};

TEST_F(HatKeepWindowTest, AKeptHatIsOwnedAndWornFromTheNextLevelAndReportedOnce) {
    HatKeepWindow& window = WinWithHat(kCap);
    EXPECT_EQ(Shown(window), Name(kCap));
    EXPECT_FALSE(ResultShown()) << "the hat comes first";
    window.OnKeepClick();
    EXPECT_EQ(ads.lastPlacement, "hat_keep");
    window.OnKeepClick();  // a second tap while the ad runs
    EXPECT_EQ(ads.shown, 1);
    ads.Watch();
    EXPECT_TRUE(Owns(kCap));
    EXPECT_EQ(PlayerData::Instance().CurrentHat(), Name(kCap));
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(FramesUntil(ResultShown, 10)) << "then the result window";
    EXPECT_EQ(unlocks->sent, std::vector<std::string>{"head Cap hat_keep"});
}

TEST_F(HatKeepWindowTest, ASkippedHatIsNotOwnedAndTheNextPickUpLooksPastIt) {
    ASSERT_EQ(PlayerData::Instance().CurrentPickableHat(), 0);  // where the cap was found
    HatKeepWindow& window = WinWithHat(kCap);
    EXPECT_EQ(PlayerData::Instance().CurrentPickableHat(), 1) << "moved on when the offer showed";
    EXPECT_EQ(SkinsData::Instance().unlockHatsData[1].SkinId, kCrown) << "so the crown is offered next";
    window.OnSkipClick();
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(Owns(kCap));
    EXPECT_EQ(PlayerData::Instance().CurrentHat(), "");
    EXPECT_TRUE(FramesUntil(ResultShown, 10));
    EXPECT_TRUE(unlocks->sent.empty());
}

TEST_F(HatKeepWindowTest, AClosedOrFailedAdClosesWithoutTheHat) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "closed early");
        HatKeepWindow& window = WinWithHat(kCrown);
        window.OnKeepClick();
        fails ? ads.Fail() : ads.CloseEarly();
        EXPECT_FALSE(window.IsShown());
        EXPECT_FALSE(Owns(kCrown));
        EXPECT_TRUE(FramesUntil(ResultShown, 10));
    }
    EXPECT_TRUE(unlocks->sent.empty());
}

TEST_F(HatKeepWindowTest, WithNoAdToShowNothingHappensAndTheSkipStays) {
    ads.ready = false;
    HatKeepWindow& window = WinWithHat(kCap);
    window.OnKeepClick();
    Frames(30);
    EXPECT_TRUE(window.IsShown());
    EXPECT_FALSE(Owns(kCap));
    EXPECT_FALSE(ResultShown());
    window.OnBack();  // the skip
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(FramesUntil(ResultShown, 10));
}

TEST_F(HatKeepWindowTest, NoOfferForALostLevelOrAHatAlreadyOwned) {
    GameRoot* root = &StartLevel(0);
    root->PickedUpHat = SkinsData::Instance().Skins[kCap];
    root->Fire(GameRoot::Triggers::PlayerDied);
    Frames(2);
    GameRoot::Instance().RevivePopup->GetComponent<Popup>()->OnBack();  // no revive: the level is lost
    EXPECT_TRUE(FramesUntil(ResultShown, 60));
    EXPECT_FALSE(root->endGameState->hatKeepWindow->IsShown());

    PlayerData::Instance().SetPurchasedSkins(Name(kCrown));
    root = &StartLevel(0);
    root->PickedUpHat = SkinsData::Instance().Skins[kCrown];
    root->Fire(GameRoot::Triggers::BossDied);
    EXPECT_TRUE(FramesUntil(ResultShown, 10));
    EXPECT_FALSE(root->endGameState->hatKeepWindow->IsShown()) << "an ad would buy nothing";
    EXPECT_EQ(PlayerData::Instance().CurrentPickableHat(), 0);
}

TEST_F(HatKeepWindowTest, TheDeveloperKeyShowsTheHatOfGameRootsSkin) {
    runtime.SetDeveloper(true);
    GameRoot& root = StartLevel(0);
    root.skin = kCrown;
    Press(eng::Key::H);
    Frames(2);
    HatKeepWindow& window = *root.endGameState->hatKeepWindow;
    ASSERT_TRUE(window.IsShown());
    EXPECT_EQ(Shown(window), Name(kCrown));
    window.OnKeepClick();
    ads.Watch();
    EXPECT_TRUE(Owns(kCrown));
    EXPECT_EQ(PlayerData::Instance().CurrentHat(), Name(kCrown));
}

}  // namespace
