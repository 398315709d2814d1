// The boss fight in a real window: the boss bar at the top of the screen drains with the hits (a
// picture of the boss's throw is kept beside the test binary for a look).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BossFixture.h"
#include "boss/BossStates.h"
#include "boss/HpBar.h"
#include "gameplay/Tutorial.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIRect.h"
#include "platform/window/Window.h"

namespace {

using brawl::Boss;

// Plays the shipped fight in a hidden window and judges the boss bar by pixels read back from the
// renderer, not by the bar's own numbers. The render system joins the engine and headless mode
// goes off before the level loads. Two hits are then fired, and the share of red columns is
// compared on the left and right of the bar.
bool Reddish(glm::u8vec4 p) {
    return p.x > 150 && p.y < 90 && p.z < 90;
}

class BossWindowTest : public brawl::test::BossSceneTest {};

TEST_F(BossWindowTest, BarDrainsOnScreen) {
    eng::Window::Options o;
    o.width = 540;
    o.height = 960;
    o.hidden = true;
    o.vsync = false;
    std::unique_ptr<eng::Window> window = eng::Window::Create(o);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<eng::Renderer> renderer = eng::Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
    eng::RenderSystem render(*renderer);
    engine.AddSystem(render);
    engine.SetHeadless(false);

    brawl::Tutorial::SetTutorialCompleted(true);
    StartLevel(0);
    Boss* boss = TheBoss();
    const int hp = boss->Health();
    // Two hits are fired below and the boss must live on to throw, so three points is the least
    // that works.
    ASSERT_GE(hp, 3);

    // Sample columns along the bar's length (it sits in the top eighth of the screen).
    const glm::vec4 bar = brawl::HpBar::Instance().gameObject().GetComponent<eng::UIRect>()->ScreenRect();
    // A column is red if a single pixel in the top eighth is. Steps of 0.02 from 0.05 to 0.4 give
    // 18 columns, so "above 0.8" needs 15 red ones; the 1e-4 keeps rounding from losing a last
    // column that falls on the end.
    auto redAcross = [&](float fromFraction, float toFraction) {
        const eng::PixelBuffer pixels = renderer->ReadPixels();
        const float scale = static_cast<float>(pixels.width) / static_cast<float>(window->Size().x);
        int red = 0, columns = 0;
        for (float f = fromFraction; f <= toFraction + 1e-4f; f += 0.02f) {
            ++columns;
            const int x = static_cast<int>((bar.x + f * (bar.z - bar.x)) * scale);
            for (int y = 0; y < pixels.height / 8; ++y) {
                if (Reddish(pixels.At(x, y))) {
                    ++red;
                    break;
                }
            }
        }
        return columns > 0 ? static_cast<float>(red) / static_cast<float>(columns) : 0.0f;
    };
    Frames(2);
    EXPECT_GT(redAcross(0.05f, 0.95f), 0.8f) << "a full red bar along the top";
    renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/boss_bar_full.png");

    boss->Fire(Boss::BossTrigger::Hit);
    boss->Fire(Boss::BossTrigger::Hit);
    Frames(40);
    EXPECT_GT(redAcross(0.05f, 0.4f), 0.8f) << "the left part stays";
    EXPECT_LT(redAcross(0.6f, 0.95f), 0.2f) << "the right part has drained";

    boss->Fire(Boss::BossTrigger::ReadyToCharge);
    ASSERT_TRUE(FramesUntil([&] { return boss->CurrentState() != Boss::BossState::Charge; }, 200));
    Frames(6);
    renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/boss_throw.png");

    // The render system is a local while the engine belongs to the fixture, so it has to leave the
    // engine before this body returns.
    for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    engine.RemoveSystem(render);
}

}  // namespace
