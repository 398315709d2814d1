// The map in a real window, on a visit after the third point (meadow) and after the seventh (snow): once
// the hero has arrived, the hero, the next point's marker and the Play button are all on screen, clear of
// each other, and show their own colours in the picture. The pictures are kept in the test build folder
// (map_<level>.png) for people to look at.

#include <filesystem>
#include <string>

#include "../app/AppScenarioFixture.h"
#include "../support/TestWindow.h"
#include "map/MainSceneCharacter.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/PlayerData.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UIRect.h"

namespace {

using namespace brawl;

bool Inside(glm::vec2 p, glm::vec4 r) {
    return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}

// Pixels of a square around `at` (clipped to the picture) that pass `match`.
template <class Match>
int Count(const eng::PixelBuffer& shot, glm::vec2 at, int half, Match match) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(at.y) - half);
         y < std::min(shot.height, static_cast<int>(at.y) + half); ++y)
        for (int x = std::max(0, static_cast<int>(at.x) - half);
             x < std::min(shot.width, static_cast<int>(at.x) + half); ++x)
            n += match(shot.At(x, y)) ? 1 : 0;
    return n;
}

// Pixels of a square around `at` that differ clearly between two pictures.
int Changed(const eng::PixelBuffer& a, const eng::PixelBuffer& b, glm::vec2 at, int half) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(at.y) - half);
         y < std::min(a.height, static_cast<int>(at.y) + half); ++y)
        for (int x = std::max(0, static_cast<int>(at.x) - half);
             x < std::min(a.width, static_cast<int>(at.x) + half); ++x) {
            const glm::ivec4 d = glm::ivec4(a.At(x, y)) - glm::ivec4(b.At(x, y));
            n += std::abs(d.x) + std::abs(d.y) + std::abs(d.z) > 60 ? 1 : 0;
        }
    return n;
}

class MapWindowTest : public brawl::testing::AppScenarioTest {
protected:
    glm::vec2 Project(glm::vec3 world, glm::vec2 size) const {
        const eng::Camera* camera = eng::Camera::Main();
        const glm::vec3 s = eng::CameraMath::WorldToScreen(camera->GetPose(), camera->Lens(), size, world);
        return {s.x, s.y};
    }
};

TEST_F(MapWindowTest, TheHeroTheNextPointAndPlayAreOnScreenOnceTheHeroHasArrived) {
    test_support::TestWindow window;
    ASSERT_TRUE(window.Open(540, 960));
    const glm::vec2 size = window.ScreenSize();
    eng::RenderSystem render(*window.renderer);
    engine.AddSystem(render);
    engine.SetHeadless(false);
    eng::Canvas::SetScreenSize(size);
    input.MutableState().SetScreenSize(size);
    const glm::vec4 screenBox{0.0f, 0.0f, size.x, size.y};
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR);

    for (const int level : {3, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayerData::RateUs.Set(5);  // the rating prompt was answered long ago
        PlayerData::Instance().SetCurrentLevel(level);
        eng::KeyValueStore::Current().SetInt("accepted", 1);
        CrossScene::Instance().CurrentData = nullptr;
        ASSERT_NE(engine.LoadScene("Menu"), nullptr);
        Frames(1);
        ZaborRoot& root = ZaborRoot::Instance();
        for (int i = 0; i < 3000 && root.CurrentState() != ZaborState::Idle; ++i) Frames(1);
        ASSERT_EQ(root.CurrentState(), ZaborState::Idle);
        Frames(60);  // the camera settles and the Play button is offered
        const eng::PixelBuffer shot = window.renderer->ReadPixels();
        ASSERT_EQ(shot.width, 540);
        window.renderer->SaveScreenshotPng((dir / ("map_" + std::to_string(level) + ".png")).string());

        eng::GameObject* play = root.menuWindow->PlayButton.Get();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->ActiveInHierarchy());
        const glm::vec4 playRect = play->GetComponent<eng::UIRect>()->ScreenRect();
        EXPECT_GE(playRect.x, 0.0f);
        EXPECT_LE(playRect.z, size.x);
        EXPECT_LE(playRect.w, size.y);
        const glm::vec2 playCentre{(playRect.x + playRect.z) * 0.5f, (playRect.y + playRect.w) * 0.5f};
        const int green = Count(shot, playCentre + glm::vec2(0.0f, -40.0f), 20,
                                [](glm::u8vec4 p) { return p.y > 140 && p.y > p.x + 50 && p.y > p.z + 50; });
        EXPECT_GT(green, 200) << "the Play button's green face is drawn";

        // The hero over his point and the marker's arrow over the next one, found as the pixels that
        // change when each is taken away (the boss spot behind the hero is as red as his shirt).
        const glm::vec2 hero = Project(root.Player()->Position() + glm::vec3(0.0f, 1.2f, 0.0f), size);
        ASSERT_TRUE(Inside(hero, screenBox)) << hero.x << "," << hero.y;
        EXPECT_FALSE(Inside(hero, playRect)) << "Play does not cover the hero";
        ASSERT_TRUE(root.nextPointVfx && root.nextPointVfx->ActiveInHierarchy());
        const glm::vec2 marker =
            Project(root.nextPointVfx->transform().Position() + glm::vec3(0.0f, 3.4f, 0.0f), size);
        ASSERT_TRUE(Inside(marker, screenBox)) << marker.x << "," << marker.y;
        EXPECT_FALSE(Inside(marker, playRect)) << "Play does not cover the marker";

        root.Player()->gameObject().SetActive(false);
        Frames(1);
        const eng::PixelBuffer noHero = window.renderer->ReadPixels();
        root.nextPointVfx->SetActive(false);
        Frames(1);
        const eng::PixelBuffer noMarker = window.renderer->ReadPixels();
        EXPECT_GT(Changed(shot, noHero, hero, 12), 250) << "the hero is drawn where he stands";
        EXPECT_GT(Changed(noHero, noMarker, marker, 12), 150) << "the next point's marker is drawn";
    }
    engine.RemoveSystem(render);
    engine.SetHeadless(true);
}

}  // namespace
