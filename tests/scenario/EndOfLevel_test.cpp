// The end of a level on the shipped "Main" scene, headless: the revive offer, the result window in both
// forms, the losing streak and its paid skip, the coins paid on a win and the set earned by play.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../support/ScenarioTest.h"
#include "gameplay/EndGame.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "popups/AdsCalls.h"
#include "popups/ResultWindow.h"
#include "popups/RevivePopup.h"
#include "skins/SkinsData.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;
using States = GameRoot::States;

// A scripted rewarded-ad network: ready or not, and the player's answer held until the test gives it.
struct ScriptedAds {
    bool ready = false;
    // Counts ads that opened; a request refused for want of an ad leaves it unchanged.
    int shown = 0;
    std::string lastPlacement;
    AdsCalls::Action success, dismiss, error;
    // The hooks point back to this object and read `ready` when called, so a test may install
    // first and change its mind later.
    void Install() {
        AdsCalls::RunHooks().isRewardReady = [this] { return ready; };
        AdsCalls::RunHooks().showRewardAd = [this](AdsCalls::Action s, AdsCalls::Action d,
                                                   const std::string& p, AdsCalls::Action e) {
            if (!ready) return false;
            ++shown;
            lastPlacement = p;
            success = std::move(s);
            dismiss = std::move(d);
            error = std::move(e);
            return true;
        };
    }
    // Needs an ad on show, since an empty callback cannot be called. The callback is moved out
    // first, so the slot is free if it leads to another ad.
    void Watch() { std::exchange(success, nullptr)(); }
    void CloseEarly() { std::exchange(dismiss, nullptr)(); }
};

class EndOfLevelTest : public test_support::ScenarioTest {
protected:
    // Plays `level` from a direct start until the fight runs.
    GameRoot& StartLevel(int level, bool exitToMenu = false) {
        // A direct start: the level number travels in the scene data and not in the save, so a
        // test may play level 2 on a save that still stands at 0.
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = exitToMenu;
        CrossScene::Instance().CurrentData = data;
        EXPECT_NE(engine.LoadScene("Main"), nullptr);
        return Fight();
    }
    // Waits for the tap window of a freshly loaded "Main" and taps it.
    GameRoot& Fight() {
        // Waits up to 200 frames but stops at the first one in which the start window is up.
        // TryInstance is asked first because there may be no root yet while the scene loads.
        for (int i = 0; i < 200 && !(GameRoot::TryInstance() != nullptr &&
                                     GameRoot::Instance().CurrentState() == States::LevelStart);
             ++i)
            Frames(1);
        GameRoot& root = GameRoot::Instance();
        EXPECT_EQ(root.CurrentState(), States::LevelStart);
        root.levelStart->RunGame();
        Frames(2);
        EXPECT_EQ(root.CurrentState(), States::Game);
        return root;
    }
    // Waits until the scene reloads (the old root gone, a new one running).
    void WaitForReload(const GameRoot* old) {
        // The old pointer is compared and not followed, as its object may already be gone.
        // Afterwards the caller has to fetch the new root, which Fight() returns.
        for (int i = 0; i < 400 && (GameRoot::TryInstance() == nullptr || GameRoot::TryInstance() == old);
             ++i)
            Frames(1);
    }
    // Looked up afresh from the current root at each call, because a reload replaces the root and
    // its windows.
    static RevivePopup& Revive() { return *GameRoot::Instance().RevivePopup->GetComponent<RevivePopup>(); }
    static ResultWindow& Result() { return *GameRoot::Instance().endGameState->resultWindow; }
    // Dies, refuses the revive and waits for the loss screen.
    void Lose(GameRoot& root) {
        // Goes through the revive offer, which comes first after a death, and refuses it. The 30
        // frames let the loss screen open. On return the window is ready for a retry or a skip.
        root.Fire(GameRoot::Triggers::PlayerDied);
        Frames(2);
        ASSERT_TRUE(Revive().IsShown());
        Revive().OnSkipClick();
        Frames(30);
        ASSERT_EQ(root.CurrentState(), States::EndGame);
        ASSERT_TRUE(Result().IsShown());
    }
    static bool SkipOffered() { return Result().skipButton && Result().skipButton->ActiveSelf(); }
    static glm::vec2 Centre(const eng::GameObject& button) {
        // The rectangle holds two opposite corners, so the centre is their midpoint: (100, 200,
        // 300, 260) gives (200, 230).
        const glm::vec4 r = button.GetComponent<eng::UIRect>()->ScreenRect();
        return {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f};
    }

    ScriptedAds ads;
};

TEST_F(EndOfLevelTest, LosingStreakOffersTheSkipOnTheSecondLossAndASkipPlaysOnLikeAWin) {
    PlayerData& save = PlayerData::Instance();
    // A pointer, because each reload brings a new GameRoot and the test has to move on to it.
    GameRoot* root = &StartLevel(2);
    Lose(*root);
    EXPECT_EQ(save.LoseStrick(), 1);
    EXPECT_FALSE(SkipOffered()) << "the first loss offers no skip";
    EXPECT_EQ(Result().headerLabel->Text(), "DEFEAT!");

    Result().OnClick();  // retry
    WaitForReload(root);
    root = &Fight();
    EXPECT_EQ(root->CurrentLevel(), 2) << "a retry replays the level";
    Lose(*root);
    EXPECT_EQ(save.LoseStrick(), 2);
    ASSERT_TRUE(SkipOffered()) << "the second loss in a row offers the skip";

    // Ads become ready after the skip was offered: the offer depends on the losing streak, while
    // the ad matters when the button is pressed.
    ads.ready = true;
    ads.Install();
    const int progressBefore = save.UnlockingSkinProgress();
    Result().SkipClick();
    EXPECT_EQ(ads.lastPlacement, "skip");
    ads.Watch();
    Frames(2);
    EXPECT_EQ(save.LoseStrick(), 0) << "a skipped loss resets the streak like a win";
    EXPECT_EQ(save.UnlockingSkinProgress(), progressBefore + 1);
    EXPECT_EQ(Result().headerLabel->Text(), "Titan\nDestroyed") << "the window shows the win";
    Frames(120);
    Result().OnClick();
    WaitForReload(root);
    root = &Fight();
    EXPECT_EQ(root->CurrentLevel(), 3) << "and the next level is played";
    // The save counts levels passed, not the number of the one played: the direct start did not
    // touch it, the loss and retry left it at 0, and the skip added one.
    EXPECT_EQ(save.CurrentLevel(), 1);
}

TEST_F(EndOfLevelTest, ASkippedLossBeforeAPowerMeterStopGoesToTheMap) {
    // Level_05 (number 4) is the bonus stop: a fight scene must not try to build it.
    PlayerData::Instance().SetLoseStrick(1);
    GameRoot& root = StartLevel(3);
    // The streak was set to 1 beforehand, so this single loss is the second in a row and brings
    // the skip.
    Lose(root);
    ASSERT_TRUE(SkipOffered());
    ads.ready = true;
    ads.Install();
    Result().SkipClick();
    ads.Watch();
    Frames(60);
    Result().OnClick();
    // Waits for the map by scene name, up to 8 s; level 4 would otherwise come next after the
    // skipped level 3.
    for (int i = 0; i < 400 && engine.ActiveScene()->Name() != "Menu"; ++i) Frames(1);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu");
}

TEST_F(EndOfLevelTest, AWinPaysTheRewardAndFillsTheSetBeingEarned) {
    PlayerData& save = PlayerData::Instance();
    const SkinsData& skins = SkinsData::Instance();
    ASSERT_GE(skins.unlockSetsData.size(), 3u);
    // The second set needs 3 wins; 2 are counted.
    save.SetUnlockingSkin(1);
    // 2 of 3 wins are counted, so the one below fills the set.
    save.SetUnlockingSkinProgress(2);
    save.SetCoins(40);
    GameRoot& root = StartLevel(0);
    const int reward = root.winReward();
    ASSERT_GT(reward, 0);
    root.Fire(GameRoot::Triggers::BossDied);
    Frames(2);
    ASSERT_TRUE(Result().IsShown());
    EXPECT_EQ(save.Coins(), 40 + reward) << "paid at once, before the count-up";
    EXPECT_EQ(save.UnlockingSkinProgress(), 0) << "the full set resets the progress";
    EXPECT_EQ(save.UnlockingSkin(), 2) << "and moves on to the next set not owned";
    EXPECT_FALSE(Result().nextButtonGroup->Interactable()) << "the bar hands over instead of continue";

    // Taken from index 1, the set that was being earned. The save has already moved on to set 2,
    // so asking it now would give the wrong name.
    const std::string setName = skins.Skins[static_cast<std::size_t>(skins.unlockSetsData[1].SkinId)].Name();
    Frames(100);
    EXPECT_EQ(Result().skinProgressLabel->Text(), "100%");
    EXPECT_EQ(Result().scoreLabel->Text(), "+" + std::to_string(reward));
    // The earned set is kept for a rewarded ad in the unlock window, which takes over from the result.
    Popup& unlock = *Result().skinUnlockWindow;
    // The hand-over follows the bar's animation, so it is awaited with a limit and not after a
    // fixed number of frames.
    ASSERT_TRUE(FramesUntil([&] { return unlock.IsShown(); }, 200));
    ads.ready = true;
    ads.Install();
    AdsCalls::RunHooks().isNetworkReachable = [] { return true; };
    Frames(70);
    EXPECT_FALSE(Result().IsShown());
    // The button is found by its path in the window; the missing case is turned into a null
    // pointer for the assert below.
    eng::GameObject* keep = unlock.gameObject().transform().Find("Actions/Keep") != nullptr
                                ? &unlock.gameObject().transform().Find("Actions/Keep")->gameObject()
                                : nullptr;
    ASSERT_NE(keep, nullptr);
    // A real tap at the button's place on screen, so the layout and the input path are covered
    // along with the handler.
    Tap(Centre(*keep));
    Frames(1);
    EXPECT_EQ(ads.lastPlacement, "skin_ingame_unlock");
    ads.Watch();
    // Read with no frame in between: ownership is saved inside the ad's success callback, while
    // wearing the set waits for the window's celebration.
    const auto owned = save.GetPurchasedSkins();
    EXPECT_NE(std::find(owned.begin(), owned.end(), setName), owned.end()) << "owned at the reward";
    Frames(80);
    EXPECT_EQ(save.CurrentSkin(), setName) << "and worn once the window has celebrated it";
    EXPECT_EQ(root.CurrentState(), States::RestartState) << "then the next level";
}

TEST_F(EndOfLevelTest, TheSameLevelWonTwiceCountsOnceTowardsTheSet) {
    PlayerData& save = PlayerData::Instance();
    save.SetUnlockingSkin(2);  // needs 4
    save.SetUnlockingSkinProgress(0);
    GameRoot* root = &StartLevel(1);
    root->Fire(GameRoot::Triggers::BossDied);
    Frames(2);
    EXPECT_EQ(save.UnlockingSkinProgress(), 1);
    // The bar starts from the progress before the win, 0 of 4, although the save already says 1.
    // It then runs up to 1 of 4, the 25% read below.
    EXPECT_EQ(Result().skinProgressLabel->Text(), "0%") << "1 of 4 starts from 0 %";
    Frames(60);
    EXPECT_EQ(Result().skinProgressLabel->Text(), "25%");
    Result().OnClick();
    WaitForReload(root);
    // Replay level 1 (as a looped level does).
    root = &StartLevel(1);
    // The same level number wins again. Progress must stay at 1 of 4, or replaying one level would
    // earn the whole set.
    root->Fire(GameRoot::Triggers::BossDied);
    Frames(2);
    EXPECT_EQ(save.UnlockingSkinProgress(), 1) << "a level number counts once";
}

TEST_F(EndOfLevelTest, NextUnlockSkipsOwnedSetsAndWrapsAround) {
    PlayerData& save = PlayerData::Instance();
    const SkinsData& skins = SkinsData::Instance();
    // Goes from the set's place in the unlock list to its catalogue index and then to the name
    // under which ownership is saved.
    auto nameOf = [&](std::size_t set) {
        return skins.Skins[static_cast<std::size_t>(skins.unlockSetsData[set].SkinId)].Name();
    };
    save.SetUnlockingSkin(1);
    ASSERT_GE(skins.unlockSetsData.size(), 3u);
    for (std::size_t later = 2; later < skins.unlockSetsData.size(); ++later)
        save.SetPurchasedSkins(nameOf(later));
    // The search starts behind the current set and runs round: from set 1 it looks at 2 and up,
    // then 0, then 1 itself. Buying the sets one after another moves the answer along that path.
    EXPECT_EQ(EndGame::GetNextUnlockSkinId(), 0) << "every set after 1 is owned: wraps to 0";
    save.SetPurchasedSkins(nameOf(0));
    EXPECT_EQ(EndGame::GetNextUnlockSkinId(), 1) << "the current set is looked at last";
    save.SetPurchasedSkins(nameOf(1));
    EXPECT_EQ(EndGame::GetNextUnlockSkinId(), EndGame::kAllUnlocked);
    save.SetUnlockingSkin(EndGame::kAllUnlocked);
    // With everything unlocked the saved value is a marker and no position in the list, so the
    // pair returned here is the fallback and must not come from indexing with it.
    const auto [set, skin] = EndGame::GetUnlockingSkin();
    EXPECT_EQ(set.LevelsToUnlock, 300) << "the fallback set once all are owned";
    EXPECT_EQ(skin.Slot, SkinsData::SkinSlot::Set) << "a full-body set, never the hat first in the catalogue";
    EXPECT_EQ(skins.Skins[static_cast<std::size_t>(set.SkinId)].Name(), skin.Name());
    // The same fallback has to serve any saved index beyond the end of the list.
    save.SetUnlockingSkin(77);  // a save from a longer catalogue
    EXPECT_EQ(EndGame::GetUnlockingSkin().first.LevelsToUnlock, 300) << "never read past the list";
}

TEST_F(EndOfLevelTest, TheReviveCountdownRunsOutAndCancels) {
    GameRoot& root = StartLevel(0);
    root.Fire(GameRoot::Triggers::PlayerDied);
    Frames(1);
    ASSERT_EQ(root.CurrentState(), States::ReviveScreen);
    RevivePopup& popup = Revive();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.secondsCounter->Text(), "5");
    // With the frame above this makes 151 frames, or 3.02 s, so three of the five seconds are
    // gone. The next 101 bring it to 5.04 s, just past the end.
    Frames(150);  // 3 s
    EXPECT_EQ(popup.secondsCounter->Text(), "2");
    Frames(101);
    EXPECT_EQ(popup.secondsCounter->Text(), "0");
    EXPECT_FALSE(popup.Button->ActiveSelf()) << "the revive button goes at the end of the countdown";
    EXPECT_EQ(root.CurrentState(), States::ReviveScreen);
    // 0.44 s after the countdown ended the offer still stands; ten more frames make it 0.64 s,
    // past the half second.
    Frames(20);
    EXPECT_EQ(root.CurrentState(), States::ReviveScreen) << "half a second of grace";
    Frames(10);
    EXPECT_EQ(root.CurrentState(), States::EndGame) << "then the offer is refused";
}

TEST_F(EndOfLevelTest, ReviveWithAnAdFreezesTheCountdownAndOnlyAWatchedAdRevives) {
    ads.ready = true;
    ads.Install();
    GameRoot* root = &StartLevel(0);
    root->Fire(GameRoot::Triggers::PlayerDied);
    Frames(100);
    Revive().OnReviveClick();
    EXPECT_EQ(ads.lastPlacement, "revive");
    const std::string frozen = Revive().secondsCounter->Text();
    // Six seconds are longer than the whole five-second countdown, so a timer still running behind
    // the ad would have refused the offer by now.
    Frames(300);
    EXPECT_EQ(Revive().secondsCounter->Text(), frozen) << "the countdown waits for the ad";
    EXPECT_EQ(root->CurrentState(), States::ReviveScreen);
    ads.Watch();
    Frames(20);
    EXPECT_EQ(root->CurrentState(), States::Game) << "a watched ad revives";
    EXPECT_FALSE(Revive().IsShown());

    // Closed early: the offer is refused.
    root->Fire(GameRoot::Triggers::PlayerDied);
    Frames(5);
    Revive().OnReviveClick();
    // The second death shows the offer again after a revive. This time the ad is closed early,
    // which refuses it within two frames, without the half second that follows a countdown.
    ads.CloseEarly();
    Frames(2);
    EXPECT_EQ(root->CurrentState(), States::EndGame);
}

TEST_F(EndOfLevelTest, ReviveWithNoAdReadyCancelsAtOnce) {
    GameRoot& root = StartLevel(0);
    root.Fire(GameRoot::Triggers::PlayerDied);
    Frames(5);
    // No ads are installed or ready here, so the press cannot open one. It ends the offer by the
    // next frame instead of leaving the player on a frozen window.
    Revive().OnReviveClick();
    Frames(1);
    EXPECT_EQ(root.CurrentState(), States::EndGame);
}

TEST_F(EndOfLevelTest, BackKeyAnswersTheTopWindowWithItsOwnRefusal) {
    ads.ready = true;
    ads.Install();
    GameRoot& root = StartLevel(0);
    root.Fire(GameRoot::Triggers::PlayerDied);
    Frames(5);
    // One press is a key-down and a key-up. Both are kept, as the same pair is queued again for
    // the result window.
    const auto [back, release] = eng::testinput::KeyPress(eng::Key::Escape);
    input.Queue(back);
    input.Queue(release);
    Frames(3);
    // An ad is ready throughout, so if the key had pressed the offer's button the count would be
    // 1.
    EXPECT_EQ(ads.shown, 0) << "back never takes the offer";
    EXPECT_EQ(root.CurrentState(), States::EndGame) << "it skips the revive";
    // Gives the result window time to open; the second press has to meet that window and not the
    // revive popup on its way out.
    Frames(40);
    ASSERT_TRUE(Result().IsShown());
    input.Queue(back);
    input.Queue(release);
    Frames(3);
    EXPECT_EQ(ads.shown, 0) << "nor the paid skip";
    EXPECT_EQ(root.CurrentState(), States::RestartState) << "it retries";
}

}  // namespace
