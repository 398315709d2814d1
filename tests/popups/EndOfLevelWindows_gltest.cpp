// The end-of-level windows of the shipped fight scene in a real window: the win screen after its
// count-up and the revive offer mid-countdown. Their numbers and buttons must be on screen and readable;
// the pictures stay in the test build folder to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/ScenarioTest.h"
#include "../support/TestWindow.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIRect.h"
#include "popups/AdsCalls.h"
#include "popups/ResultWindow.h"
#include "popups/RevivePopup.h"

namespace {

using namespace brawl;

// Share of the pixels inside a widget's screen rectangle that pass `test`.
template <class F>
float ShareIn(const eng::PixelBuffer& pixels, const eng::UIRect& rect, F test) {
    const glm::vec4 r = rect.ScreenRect();
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.w); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.z); ++x) {
            ++all;
            hits += test(pixels.At(x, y)) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}
bool Bright(glm::u8vec4 p) {
    return p.x > 200 && p.y > 200 && p.z > 200;
}
bool Dark(glm::u8vec4 p) {
    return p.x < 60 && p.y < 60 && p.z < 80;
}
bool Green(glm::u8vec4 p) {
    return p.y > 140 && p.y > p.x + 40 && p.y > p.z + 40;
}

class EndOfLevelWindowsTest : public test_support::ScenarioTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.Open(540, 960));
        render = std::make_unique<eng::RenderSystem>(*view.renderer);
        engine.AddSystem(*render);
        engine.SetHeadless(false);
    }
    void TearDown() override {
        if (render) engine.RemoveSystem(*render);
    }
    GameRoot& Fight() {
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = 0;
        CrossScene::Instance().CurrentData = data;
        EXPECT_NE(engine.LoadScene("Main"), nullptr);
        for (int i = 0; i < 100 && GameRoot::Instance().CurrentState() != GameRoot::States::LevelStart; ++i)
            Frames(1);
        GameRoot& root = GameRoot::Instance();
        root.levelStart->RunGame();
        Frames(10);
        return root;
    }
    eng::PixelBuffer Shot(const std::string& name) {
        eng::PixelBuffer pixels = view.renderer->ReadPixels();
        view.renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/" + name);
        return pixels;
    }

    test_support::TestWindow view;
    std::unique_ptr<eng::RenderSystem> render;
};

TEST_F(EndOfLevelWindowsTest, TheWinScreenShowsItsCountedRewardAndTheContinueButton) {
    GameRoot& root = Fight();
    root.Fire(GameRoot::Triggers::BossDied);
    Frames(120);  // the count-up and the set bar are done
    ResultWindow& result = *root.endGameState->resultWindow;
    ASSERT_TRUE(result.IsShown());
    const eng::PixelBuffer pixels = Shot("popups_win_screen.png");
    ASSERT_FALSE(pixels.IsEmpty());
    const auto* score = result.scoreLabel->GetComponent<eng::UIRect>();
    const auto* next = result.nextButtonGroup->GetComponent<eng::UIRect>();
    const auto* header = result.headerLabel->GetComponent<eng::UIRect>();
    // Outlined white digits: both the letters and their dark rims show in the number's box.
    EXPECT_GT(ShareIn(pixels, *score, Bright), 0.04f) << "the reward's digits";
    EXPECT_GT(ShareIn(pixels, *score, Dark), 0.02f) << "their outline";
    EXPECT_GT(ShareIn(pixels, *header, [](glm::u8vec4 p) { return p.x > 200 && p.y > 160 && p.z < 120; }),
              0.04f)
        << "the gold header";
    EXPECT_GT(ShareIn(pixels, *next, Green), 0.5f) << "the continue button";
    EXPECT_GT(ShareIn(pixels, *next, Bright), 0.04f) << "its label";
}

TEST_F(EndOfLevelWindowsTest, TheReviveOfferShowsItsCountdownAndButtons) {
    // Online with a rewarded ad ready, so the revive button is live (not the greyed waiting look). The
    // run has no ad network of its own, which the ads wrapper would report as offline.
    AdsCalls::RunHooks().isNetworkReachable = [] { return true; };
    AdsCalls::RunHooks().isRewardReady = [] { return true; };
    GameRoot& root = Fight();
    root.Fire(GameRoot::Triggers::PlayerDied);
    Frames(70);  // into the countdown, every part shown
    RevivePopup& popup = *root.RevivePopup->GetComponent<RevivePopup>();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.secondsCounter->Text(), "4");
    const eng::PixelBuffer pixels = Shot("popups_revive.png");
    ASSERT_FALSE(pixels.IsEmpty());
    const auto* seconds = popup.secondsCounter->GetComponent<eng::UIRect>();
    const auto* button = popup.Button->GetComponent<eng::UIRect>();
    const auto* skip = popup.skipButtonGroup->GetComponent<eng::UIRect>();
    EXPECT_GT(ShareIn(pixels, *seconds, Bright), 0.03f) << "the seconds left";
    EXPECT_GT(ShareIn(pixels, *button, Green), 0.4f) << "the revive button";
    EXPECT_GT(ShareIn(pixels, *skip, Bright), 0.02f) << "the skip text";
}

}  // namespace
