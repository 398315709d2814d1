// The settings window on the map in a real window, at a phone's portrait shape and at landscape: it fits
// the screen, each switch shows its state in words, and tapping the sound switch saves "off", says OFF
// and mutes the effects at once; tapping it again brings them back. The pictures are kept in the test
// build folder (settings_<w>x<h>.png) for people to look at.

#include <filesystem>
#include <string>

#include "../app/AppScenarioFixture.h"
#include "../support/TestWindow.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/PlayerData.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "popups/SettingsPopup.h"

namespace {

using namespace brawl;

class SettingsWindowTest : public brawl::testing::AppScenarioTest {};

TEST_F(SettingsWindowTest, FitsTheScreenShowsEachStateAndTheSoundSwitchMutesAtOnce) {
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR);
    for (const glm::ivec2 shape : {glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
        test_support::TestWindow window;
        ASSERT_TRUE(window.Open(shape.x, shape.y));
        const glm::vec2 size = window.ScreenSize();
        eng::RenderSystem render(*window.renderer);
        engine.AddSystem(render);
        engine.SetHeadless(false);
        eng::Canvas::SetScreenSize(size);
        input.MutableState().SetScreenSize(size);
        runtime.SetScreenSize(size);

        PlayerData::RateUs.Set(5);
        PlayerData::SoundOn.Set(1);
        PlayerData::MusicOn.Set(1);
        eng::KeyValueStore::Current().SetInt("accepted", 1);
        CrossScene::Instance().CurrentData = nullptr;
        ASSERT_NE(engine.LoadScene("Menu"), nullptr);
        Frames(1);
        ZaborRoot& root = ZaborRoot::Instance();
        for (int i = 0; i < 3000 && root.CurrentState() != ZaborState::Idle; ++i) Frames(1);
        ASSERT_EQ(root.CurrentState(), ZaborState::Idle);
        SettingsPopup* settings = root.menuWindow->settingsPopup.Get();
        ASSERT_NE(settings, nullptr) << "the map has its settings window";
        root.menuWindow->ShowSetings();
        Frames(60);
        ASSERT_TRUE(settings->IsShown());
        window.renderer->SaveScreenshotPng(
            (dir / ("settings_" + std::to_string(shape.x) + "x" + std::to_string(shape.y) + ".png"))
                .string());

        const glm::vec4 panel =
            settings->transform().Find("Panel")->gameObject().GetComponent<eng::UIRect>()->ScreenRect();
        EXPECT_GE(panel.x, 0.0f);
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.z, size.x);
        EXPECT_LE(panel.w, size.y);
        EXPECT_EQ(settings->soundState->Text(), "ON");
        EXPECT_EQ(settings->musicState->Text(), "ON");

        const glm::vec4 sw = settings->soundToggle->GetComponent<eng::UIRect>()->ScreenRect();
        const glm::vec2 centre{(sw.x + sw.z) * 0.5f, (sw.y + sw.w) * 0.5f};
        Tap(centre);
        Frames(2);
        EXPECT_EQ(PlayerData::SoundOn.Get(), 0) << "saved at once";
        EXPECT_EQ(settings->soundState->Text(), "OFF");
        ASSERT_NE(eng::AudioSystem::Current(), nullptr);
        EXPECT_TRUE(eng::AudioSystem::Current()->EffectsMuted()) << "applied at once";
        EXPECT_FALSE(eng::AudioSystem::Current()->MusicMuted());
        Tap(centre);
        Frames(2);
        EXPECT_EQ(PlayerData::SoundOn.Get(), 1);
        EXPECT_FALSE(eng::AudioSystem::Current()->EffectsMuted());

        engine.RemoveSystem(render);
        engine.SetHeadless(true);
    }
}

}  // namespace
