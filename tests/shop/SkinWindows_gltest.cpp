// The set unlock and hat keep windows of the shipped fight scene in a real window, portrait and landscape:
// the earned set on its dancing character, its boost, the keep and no-thanks buttons, then the hat alone.
// The pictures stay in the test build folder (shop_<window>_<shape>.png) to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/TestWindow.h"
#include "SkinWindowsFixture.h"
#include "gameplay/EndGame.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIRect.h"
#include "shop/HatKeepWindow.h"
#include "shop/SkinUnlockWindow.h"

namespace shop_gltest {
namespace {

using namespace brawl;
using shop_test::kCap;

struct Shape {
    const char* name;
    int width, height;
};
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.width << "x" << shape.height;
}

// Share of the pixels in a screen rectangle (x0, y0, x1, y1) that pass `test`.
template <class F>
float ShareIn(const eng::PixelBuffer& pixels, glm::vec4 r, F test) {
    int hits = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(pixels.height, static_cast<int>(r.w));
         ++y) {
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(pixels.width, static_cast<int>(r.z));
             ++x) {
            ++all;
            hits += test(pixels.At(x, y)) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}
glm::vec4 RectOf(const eng::GameObject& object) {
    return object.GetComponent<eng::UIRect>()->ScreenRect();
}
const eng::GameObject& Part(const eng::Component& window, const std::string& path) {
    const eng::Transform* t = window.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t != nullptr ? t->gameObject() : window.gameObject();
}
// The band of the screen between two parts of a window, as wide as the upper one: where the stage shows.
glm::vec4 Between(const eng::GameObject& above, const eng::GameObject& below) {
    const glm::vec4 top = RectOf(above);
    return {top.x, top.w, top.z, RectOf(below).y};
}
// The robe's purple and the cap's red as lit on the stage, the buttons' green, the header's gold, the
// boost's light green and the white of the words.
bool Purple(glm::u8vec4 p) {
    return p.x > 90 && p.z > 150 && p.y + 50 < p.x && p.y + 60 < p.z;
}
bool Red(glm::u8vec4 p) {
    return p.x > 120 && p.x > p.y + 60 && p.x > p.z + 60;
}
bool Green(glm::u8vec4 p) {
    return p.y > 140 && p.y > p.x + 40 && p.y > p.z + 40;
}
bool Gold(glm::u8vec4 p) {
    return p.x > 200 && p.y > 150 && p.z < 120;
}
bool LightGreen(glm::u8vec4 p) {
    return p.y > 200 && p.x > 120 && p.z > 100 && p.y > p.x + 30 && p.y > p.z + 30;
}
bool White(glm::u8vec4 p) {
    return p.x > 200 && p.y > 200 && p.z > 200;
}

class SkinWindowsGlTest : public shop_test::SkinWindowsTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        SkinWindowsTest::SetUp();
        ASSERT_TRUE(view.Open(GetParam().width, GetParam().height));
        render = std::make_unique<eng::RenderSystem>(*view.renderer);
        engine.AddSystem(*render);
        engine.SetHeadless(false);
        runtime.SetScreenSize(view.ScreenSize());
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        if (render) engine.RemoveSystem(*render);
        engine.SetHeadless(true);
        SkinWindowsTest::TearDown();
    }
    eng::PixelBuffer Shot(const std::string& window) {
        eng::PixelBuffer pixels = view.renderer->ReadPixels();
        view.renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/shop_" + window + "_" +
                                         GetParam().name + ".png");
        return pixels;
    }
    test_support::TestWindow view;
    std::unique_ptr<eng::RenderSystem> render;
};

TEST_P(SkinWindowsGlTest, TheEarnedSetDancesOnItsCharacterOverItsBoostAndButtons) {
    PlayerData::Instance().SetUnlockingSkinProgress(1);  // the robe's second win
    GameRoot& root = Win(0);
    auto* window = dynamic_cast<SkinUnlockWindow*>(root.endGameState->resultWindow->skinUnlockWindow.Get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return window->IsShown(); }, 400));
    Frames(90);  // every part is in
    ASSERT_TRUE(window->noThanksButton->ActiveInHierarchy());
    const eng::PixelBuffer pixels = Shot("unlock");
    ASSERT_FALSE(pixels.IsEmpty());
    const eng::GameObject& header = Part(*window, "Header");
    EXPECT_GT(ShareIn(pixels, Between(header, window->BoostGroup->gameObject()), Purple), 0.05f)
        << "the set on its character, between the header and the boost";
    EXPECT_GT(ShareIn(pixels, RectOf(Part(*window, "Header/Text")), Gold), 0.04f) << "the header";
    EXPECT_GT(ShareIn(pixels, RectOf(window->BoostGroup->gameObject()), LightGreen), 0.01f) << "the boost";
    EXPECT_GT(ShareIn(pixels, RectOf(*window->buyButton), Green), 0.4f) << "the keep button";
    EXPECT_GT(ShareIn(pixels, RectOf(*window->buyButton), White), 0.015f) << "its words";
    EXPECT_GT(ShareIn(pixels, RectOf(*window->noThanksButton), White), 0.015f) << "no thanks";

    // Kept: the character faces the camera under the confetti.
    window->OnKeepClick();
    ads.Watch();
    Frames(20);
    const eng::PixelBuffer kept = Shot("unlock_kept");
    EXPECT_GT(ShareIn(kept, Between(header, window->BoostGroup->gameObject()), Purple), 0.05f);
}

TEST_P(SkinWindowsGlTest, TheHatPickedUpSpinsAloneOverItsButtons) {
    GameRoot& root = StartLevel(0);
    root.PickedUpHat = SkinsData::Instance().Skins[kCap];
    root.Fire(GameRoot::Triggers::BossDied);
    HatKeepWindow& window = *root.endGameState->hatKeepWindow;
    ASSERT_TRUE(FramesUntil([&] { return window.IsShown(); }, 10));
    Frames(90);
    const eng::PixelBuffer pixels = Shot("hat");
    ASSERT_FALSE(pixels.IsEmpty());
    const eng::GameObject& keep = Part(window, "Actions/Keep");
    EXPECT_GT(ShareIn(pixels, Between(Part(window, "Header"), keep), Red), 0.02f) << "the cap";
    EXPECT_GT(ShareIn(pixels, RectOf(keep), Green), 0.4f) << "the keep button";
    EXPECT_GT(ShareIn(pixels, RectOf(Part(window, "Later/Skip")), White), 0.015f) << "no thanks";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SkinWindowsGlTest,
                         ::testing::Values(Shape{"phone_540x960", 540, 960},
                                           Shape{"landscape_1280x720", 1280, 720}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });

}  // namespace
}  // namespace shop_gltest
