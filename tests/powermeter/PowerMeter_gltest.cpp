// The power meter in a real window after the first push: the board filled to its first stage, the
// rewards beside it and the stage-2 push offered. The picture stays in the test build folder.

#include <gtest/gtest.h>

#include <memory>

#include "../../app/GameRun.h"
#include "persistence/CrossScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/window/Window.h"
#include "powermeter/PowerMeterController.h"

namespace {

using namespace brawl;

TEST(PowerMeterWindowTest, AfterTheFirstPushTheBoardShowsStageOneAndTheNextPushIsOffered) {
    eng::Debug::SetEchoToStderr(false);
    eng::Window::Options o;
    o.width = 540;
    o.height = 960;
    o.hidden = true;
    o.vsync = false;
    auto window = eng::Window::Create(o);
    ASSERT_NE(window, nullptr);
    auto renderer = eng::Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
    {
        // The run as the game builds it, without the ad network (the first push needs no ad).
        GameRun::Options options;
        options.runtime.assets = BRAWL_SOURCE_ASSETS;
        options.runtime.renderer = renderer.get();
        options.runtime.headless = false;
        options.services = false;
        GameRun run(std::move(options));
        eng::Engine& engine = run.engine();
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        eng::Canvas::SetScreenSize({540.0f, 960.0f});
        ASSERT_NE(engine.LoadScene("PowerMeter"), nullptr);
        for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
        PowerMeterController* meter = eng::FindObjectOfType<PowerMeterController>();
        ASSERT_NE(meter, nullptr);
        meter->TryShowAds();
        for (int i = 0; i < 120; ++i) engine.Frame(0.02f);
        ASSERT_EQ(meter->StageIndex, 2);

        const eng::PixelBuffer pixels = renderer->ReadPixels();
        renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/powermeter_first_push.png");
        ASSERT_FALSE(pixels.IsEmpty());
        // The first stage of the board is filled with its green; the second is still dark.
        const glm::vec4 push = meter->HitButtons[1]->GetComponent<eng::UIRect>()->ScreenRect();
        int green = 0, all = 0;
        for (int y = static_cast<int>(push.y); y < static_cast<int>(push.w); ++y) {
            for (int x = static_cast<int>(push.x); x < static_cast<int>(push.z); ++x) {
                const glm::u8vec4 p = pixels.At(x, y);
                ++all;
                green += p.z > 150 && p.z > p.x + 60 ? 1 : 0;  // the blue ad-push button
            }
        }
        EXPECT_GT(green, all / 2) << "the stage-2 push button is on screen";
        const float weight = meter->BoardMesh->GetWeight(0);
        EXPECT_FLOAT_EQ(weight, 100.0f) << "the board is filled to stage 1";
        EXPECT_FLOAT_EQ(meter->BoardMesh->GetWeight(2), 0.0f);
    }
    eng::Debug::SetEchoToStderr(true);
}

}  // namespace
