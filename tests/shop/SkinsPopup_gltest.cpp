// The shop in a real window on the shipped map: its first page of hats drawn with the preview character
// above it, and a hat tried on showing on the preview's head. The picture is kept in the test build
// folder (shop/first_page.png, shop/tried_on.png) for people to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../app/AppScenarioFixture.h"
#include "../support/TestWindow.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIRect.h"
#include "shop/SkinButton.h"
#include "shop/SkinsPopup.h"

// A namespace of its own: the window tests build in unity batches, where other files' helpers are near.
namespace shop_window {
namespace {

using namespace brawl;

// How many pixels inside a screen rectangle differ visibly between two pictures.
int ChangedIn(const eng::PixelBuffer& a, const eng::PixelBuffer& b, glm::vec4 r) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a.height, static_cast<int>(r.w)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a.width, static_cast<int>(r.z)); ++x) {
            const glm::ivec4 d = glm::ivec4(a.At(x, y)) - glm::ivec4(b.At(x, y));
            n += std::abs(d.x) + std::abs(d.y) + std::abs(d.z) > 24 ? 1 : 0;
        }
    return n;
}

// The mean brightness (0..255) of a screen rectangle.
float Brightness(const eng::PixelBuffer& p, glm::vec4 r) {
    double sum = 0.0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.w); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.z); ++x, ++n) {
            const glm::u8vec4 c = p.At(x, y);
            sum += (c.x + c.y + c.z) / 3.0;
        }
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

class ShopWindowTest : public brawl::testing::AppScenarioTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Open(540, 960));
        render = std::make_unique<eng::RenderSystem>(*window.renderer);
        engine.AddSystem(*render);
        engine.SetHeadless(false);
        runtime.SetScreenSize(window.ScreenSize());
        folder = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "shop";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        if (render) engine.RemoveSystem(*render);
        engine.SetHeadless(true);
    }
    eng::PixelBuffer Picture(const std::string& name) {
        Frames(1);
        window.renderer->SaveScreenshotPng((folder / name).string());
        return window.renderer->ReadPixels();
    }

    test_support::TestWindow window;
    std::unique_ptr<eng::RenderSystem> render;
    std::filesystem::path folder;
};

TEST_F(ShopWindowTest, TheFirstPageShowsItsHatsUnderThePreviewAndATryOnShowsOnItsHead) {
    PlayerData::RateUs.Set(5);
    PlayerData::Instance().SetCurrentLevel(3);
    PlayerData::Instance().SetCoins(500);
    eng::KeyValueStore::Current().SetInt("accepted", 1);
    CrossScene::Instance().CurrentData = nullptr;
    ASSERT_NE(engine.LoadScene("Menu"), nullptr);
    Frames(2);
    ZaborRoot& map = ZaborRoot::Instance();
    map.menuWindow->SkinsClick();
    SkinsPopup* shop = map.skinsPopup.Get();
    ASSERT_NE(shop, nullptr);
    Frames(20);
    ASSERT_TRUE(shop->IsShown());
    eng::Time::SetTimeScale(0.0f);  // the preview holds its pose between the pictures
    const eng::PixelBuffer page = Picture("first_page.png");

    // Every record of the page is a light cell, every placeholder a dark one.
    const std::vector<SkinButton*> cells = [&] {
        std::vector<SkinButton*> out;
        for (int i = 0; i < shop->PageSize && i < static_cast<int>(shop->CurrentItems().size()); ++i)
            out.push_back(shop->CurrentItems()[static_cast<std::size_t>(i)].Get());
        return out;
    }();
    ASSERT_EQ(static_cast<int>(cells.size()), shop->PageSize);
    SkinButton* locked = nullptr;
    for (SkinButton* cell : cells) {
        ASSERT_NE(cell, nullptr);
        const float light = Brightness(page, cell->GetComponent<eng::UIRect>()->ScreenRect());
        if (cell->CurrentData() != nullptr) {
            EXPECT_GT(light, 150.0f) << cell->CurrentData()->Name();
            if (locked == nullptr && !SkinsPopup::IsSkinPurchased(*cell->CurrentData())) locked = cell;
        } else {
            EXPECT_LT(light, 110.0f) << "a placeholder";
        }
    }
    ASSERT_NE(locked, nullptr) << "the shipped catalogue has a hat to try on";

    // Tried on: the preview changes (its sparks held back, so the change is the hat's).
    if (shop->ParticlesRoot) shop->ParticlesRoot->SetActive(false);
    locked->button()->Click();
    const eng::PixelBuffer tried = Picture("tried_on.png");
    const glm::vec4 tabs = shop->tabs[0]->GetComponent<eng::UIRect>()->ScreenRect();
    const glm::vec4 preview{0.0f, 0.0f, static_cast<float>(page.width), tabs.y};
    EXPECT_GT(ChangedIn(page, tried, preview), 150) << "the hat is drawn on the preview";
    EXPECT_EQ(shop->skinPlayerController->WornHat(), locked->CurrentData()->Name());
    EXPECT_EQ(PlayerData::Instance().CurrentHat(), "") << "a try-on saves nothing";
}

}  // namespace
}  // namespace shop_window
