// The set unlock window on the shipped fight scene, headless, with the test's own catalogue: keeping a
// set for a watched ad (granted at the reward, then the dance, the confetti and the set worn 1.5 s later),
// every refusal, no ad to show, the boost line, and the offer that outlives a game stopped mid-way.

#include <gtest/gtest.h>

#include "SkinWindowsFixture.h"
#include "gameplay/EndGame.h"
#include "platform/anim/Animator.h"
#include "popups/ResultWindow.h"
#include "shop/SkinUnlockWindow.h"

namespace {

using namespace brawl;
using namespace shop_test;
using States = GameRoot::States;

class SkinUnlockWindowTest : public SkinWindowsTest {
protected:
    static SkinUnlockWindow& Window() {
        auto* window = dynamic_cast<SkinUnlockWindow*>(
            GameRoot::Instance().endGameState->resultWindow->skinUnlockWindow.Get());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Wins level 0 one win short of the robe, and waits for the offer.
    SkinUnlockWindow& EarnTheRobe() {
        PlayerData::Instance().SetUnlockingSkinProgress(1);
        Win(0);
        SkinUnlockWindow& window = Window();
        EXPECT_TRUE(FramesUntil([&] { return window.IsShown(); }, 400)) << "the full bar hands over";
        Frames(70);  // the buttons are in
        return window;
    }
    static std::string Dance(SkinUnlockWindow& window) {
        auto* animator = window.renderer->skin->GetComponentInChildren<eng::Animator>(true);
        return animator != nullptr ? animator->GetCurrentStateInfo().name : "";
    }
    static bool ConfettiOn(const SkinUnlockWindow& window) {
        bool any = false;
        for (const auto& piece : window.confetti) any = any || (piece && piece->ActiveSelf());
        return any;
    }
    bool FlowGoesOn() {
        return FramesUntil([] { return GameRoot::Instance().CurrentState() == States::RestartState; }, 200);
    }
};

TEST_F(SkinUnlockWindowTest, AKeptSetIsOwnedAtTheRewardThenCelebratedAndWorn15SecondsLater) {
    SkinUnlockWindow& window = EarnTheRobe();
    EXPECT_EQ(window.renderer->skin->WornSkin(), Name(kRobe)) << "the set is shown on the character";
    EXPECT_EQ(Dance(window), "Dance1");
    EXPECT_FALSE(ConfettiOn(window));
    EXPECT_EQ(PlayerData::Instance().PendingUnlockSkins(), std::vector<std::string>{Name(kRobe)})
        << "the offer is saved while it waits for its answer";

    window.OnKeepClick();
    EXPECT_EQ(ads.lastPlacement, "skin_ingame_unlock");
    EXPECT_FALSE(window.buyButton->ActiveSelf()) << "both choices go while the ad runs";
    EXPECT_FALSE(window.noThanksButton->ActiveSelf());
    EXPECT_FALSE(Owns(kRobe)) << "nothing before the reward";
    ads.Watch();
    EXPECT_TRUE(Owns(kRobe)) << "owned the moment the reward is in";
    EXPECT_EQ(unlocks->sent, std::vector<std::string>{"fullbody Robe ingame"});
    EXPECT_TRUE(PlayerData::Instance().PendingUnlockSkins().empty());
    EXPECT_EQ(PlayerData::Instance().CurrentSkin(), "");
    Frames(1);
    EXPECT_EQ(Dance(window), "Dance2");
    EXPECT_TRUE(ConfettiOn(window));
    const glm::quat turn = window.renderer->rotator->Rotation();
    EXPECT_NEAR(std::abs(turn.w), 1.0f, 1e-4f) << "the spin stops, facing front";
    Frames(30);
    EXPECT_NEAR(std::abs(window.renderer->rotator->Rotation().w), 1.0f, 1e-4f) << "and stays stopped";

    Frames(40);  // 1.42 s after the reward
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(PlayerData::Instance().CurrentSkin(), "");
    Frames(5);  // 1.52 s
    EXPECT_EQ(PlayerData::Instance().CurrentSkin(), Name(kRobe)) << "worn once the celebration is over";
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(FlowGoesOn()) << "the result window goes on to the next level";
    EXPECT_EQ(unlocks->sent.size(), 1u) << "reported once";
}

TEST_F(SkinUnlockWindowTest, ARefusedOfferClosesWithoutTheSetAndIsGone) {
    struct Case {
        const char* what;
        std::function<void(SkinUnlockWindow&, RewardedAds&)> answer;
    };
    const Case cases[] = {
        {"no thanks", [](SkinUnlockWindow& w, RewardedAds&) { w.OnSkipClick(); }},
        {"the back key", [](SkinUnlockWindow& w, RewardedAds&) { w.OnBack(); }},
        {"an ad closed early",
         [](SkinUnlockWindow& w, RewardedAds& a) {
             w.OnKeepClick();
             a.CloseEarly();
         }},
        {"an ad that failed to show",
         [](SkinUnlockWindow& w, RewardedAds& a) {
             w.OnKeepClick();
             a.Fail();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData::Instance().SetUnlockingSkin(0);
        PlayerData::LastSkinIncrLevel.Set(-1);
        SkinUnlockWindow& window = EarnTheRobe();
        c.answer(window, ads);
        Frames(1);
        EXPECT_FALSE(window.IsShown());
        EXPECT_FALSE(Owns(kRobe));
        EXPECT_EQ(PlayerData::Instance().CurrentSkin(), "");
        EXPECT_TRUE(PlayerData::Instance().PendingUnlockSkins().empty()) << "a refused offer is gone";
        EXPECT_TRUE(FlowGoesOn());
    }
    EXPECT_TRUE(unlocks->sent.empty());
}

TEST_F(SkinUnlockWindowTest, WithNoAdToShowTheOfferStaysOpenWithBothChoices) {
    ads.ready = false;  // offline
    SkinUnlockWindow& window = EarnTheRobe();
    window.OnKeepClick();
    Frames(60);
    EXPECT_TRUE(window.IsShown()) << "the earned set does not go with the network";
    EXPECT_TRUE(window.buyButton->ActiveSelf());
    EXPECT_TRUE(window.noThanksButton->ActiveSelf());
    EXPECT_FALSE(Owns(kRobe));
    EXPECT_EQ(GameRoot::Instance().CurrentState(), States::EndGame);

    ads.ready = true;  // back online: the same offer can be taken
    window.OnKeepClick();
    ads.Watch();
    EXPECT_TRUE(Owns(kRobe));
}

TEST_F(SkinUnlockWindowTest, TheBoostLineShowsTheSetsBoostAndHidesForASetWithout) {
    SkinUnlockWindow& window = EarnTheRobe();
    EXPECT_EQ(window.BoostGroup->Alpha(), 1.0f);
    EXPECT_EQ(window.BoostLabel->Text(), "+2 HP");
    window.SetSkinBooster(SkinsData::Instance().Skins[kArmour]);
    EXPECT_EQ(window.BoostGroup->Alpha(), 0.0f);
}

TEST_F(SkinUnlockWindowTest, AnOfferTheGameStoppedInTheMiddleOfComesBackAtTheNextWin) {
    // A game closed with the robe on offer leaves the save as the wins left it: the progress spent, the
    // next set to earn picked, and the robe waiting in its offer. A later run wins a level from there.
    PlayerData& save = PlayerData::Instance();
    ASSERT_TRUE(save.AddPendingUnlockSkin(Name(kRobe)));
    save.SetUnlockingSkin(1);  // the armour, 1 win
    save.SetUnlockingSkinProgress(0);
    Win(0);
    SkinUnlockWindow& window = Window();
    ASSERT_TRUE(FramesUntil([&] { return window.IsShown(); }, 400));
    EXPECT_EQ(window.renderer->skin->WornSkin(), Name(kRobe)) << "the older offer first";
    Frames(70);
    window.OnKeepClick();
    ads.Watch();
    ASSERT_TRUE(FramesUntil([&] { return !window.IsShown(); }, 200));
    ASSERT_TRUE(FramesUntil([&] { return window.IsShown(); }, 10)) << "then the set this win earned";
    EXPECT_EQ(window.renderer->skin->WornSkin(), Name(kArmour));
    Frames(70);
    window.OnSkipClick();
    EXPECT_TRUE(FlowGoesOn());
    EXPECT_TRUE(Owns(kRobe));
    EXPECT_FALSE(Owns(kArmour));
    EXPECT_TRUE(save.PendingUnlockSkins().empty());
    EXPECT_EQ(unlocks->sent, std::vector<std::string>{"fullbody Robe ingame"});
}

TEST_F(SkinUnlockWindowTest, APendingOfferComesBackOnAWinThatDoesNotFillTheBar) {
    PlayerData& save = PlayerData::Instance();
    save.AddPendingUnlockSkin(Name(kCape));
    save.SetUnlockingSkin(0);  // the robe: 1 of 2 after this win
    GameRoot& root = Win(0);
    ResultWindow& result = *root.endGameState->resultWindow;
    EXPECT_FALSE(result.nextButtonGroup->Interactable()) << "the window hands over instead of going on";
    SkinUnlockWindow& window = Window();
    ASSERT_TRUE(FramesUntil([&] { return window.IsShown(); }, 400));
    EXPECT_EQ(window.renderer->skin->WornSkin(), Name(kCape));
    EXPECT_EQ(save.UnlockingSkinProgress(), 1);
}

TEST_F(SkinUnlockWindowTest, APendingOfferOwnedByNowOrGoneFromTheCatalogueIsDroppedQuietly) {
    PlayerData& save = PlayerData::Instance();
    save.AddPendingUnlockSkin(Name(kCape));
    save.AddPendingUnlockSkin("RetiredSet");
    save.SetPurchasedSkins(Name(kCape));  // won at the power meter meanwhile
    GameRoot& root = Win(0);
    Frames(200);
    EXPECT_FALSE(Window().IsShown()) << "nothing to offer";
    EXPECT_TRUE(root.endGameState->resultWindow->nextButtonGroup->Interactable());
    EXPECT_TRUE(save.PendingUnlockSkins().empty());
}

TEST_F(SkinUnlockWindowTest, ASetIsNeverEarnedTwiceWhenThePowerMeterGrantsTheOthersOutOfOrder) {
    // Earning the robe while the power meter has handed out the armour and the cape: the next set to earn
    // used to be the robe itself (not owned yet when it is picked), so it was offered a second time.
    PlayerData& save = PlayerData::Instance();
    save.SetPurchasedSkins(Name(kArmour));
    save.SetPurchasedSkins(Name(kCape));
    SkinUnlockWindow& window = EarnTheRobe();
    EXPECT_EQ(save.UnlockingSkin(), EndGame::kAllUnlocked) << "every other set is owned or on offer";
    window.OnKeepClick();
    ads.Watch();
    EXPECT_TRUE(FlowGoesOn());
    // Win on: the fallback set is one the player owns, so however far its bar gets it offers nothing.
    const auto [set, skin] = EndGame::GetUnlockingSkin();
    EXPECT_EQ(skin.Slot, SkinsData::SkinSlot::Set);
    EXPECT_EQ(unlocks->sent, std::vector<std::string>{"fullbody Robe ingame"});
}

TEST_F(SkinUnlockWindowTest, TheAllOwnedFallbackIsTheFirstFullBodySetNeverAHatFirstInTheCatalogue) {
    PlayerData::Instance().SetUnlockingSkin(EndGame::kAllUnlocked);
    const auto [set, skin] = EndGame::GetUnlockingSkin();
    EXPECT_EQ(skin.Name(), Name(kRobe)) << "Skins[0] is the cap";
    EXPECT_EQ(set.SkinId, kRobe);
    EXPECT_EQ(set.LevelsToUnlock, EndGame::kFallbackLevelsToUnlock);
}

TEST_F(SkinUnlockWindowTest, ASavedUnlockingSkinOutsideTheListIsPickedAgain) {
    struct Case {
        int saved;
        const char* owned;  // "" for none
        int picked;
    };
    const Case cases[] = {{77, "", 0}, {-4, "", 0}, {3, "Robe", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PlayerData& save = PlayerData::Instance();
        if (*c.owned != '\0') save.SetPurchasedSkins(c.owned);
        save.SetUnlockingSkin(c.saved);
        save.SetUnlockingSkinProgress(1);
        const auto [set, skin] = EndGame::GetUnlockingSkin();
        EXPECT_EQ(save.UnlockingSkin(), c.picked) << "saved, so the bar keeps its set";
        EXPECT_EQ(set.SkinId,
                  SkinsData::Instance().unlockSetsData[static_cast<std::size_t>(c.picked)].SkinId);
        EXPECT_EQ(save.UnlockingSkinProgress(), 1) << "the wins counted so far still count";
    }
}

}  // namespace
