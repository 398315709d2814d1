// The ad screens in a real window over the shipped game, reached through the developer keys as a
// designer would: F1 puts up an interstitial, F2 a rewarded ad. The screenshots are kept beside the test
// binary (interstitial.png, rewarded.png) for a person to look at; the checks read their pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include <stb/stb_image.h>

#include "../../../app/GameRun.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "platform/window/Window.h"
#include "services/Ads.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    glm::ivec3 At(int x, int y) const {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

Shot Load(const std::string& path) {
    Shot s;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &s.width, &s.height, &channels, 4);
    if (pixels != nullptr) {
        s.rgba.assign(pixels, pixels + static_cast<std::size_t>(s.width) * s.height * 4);
        stbi_image_free(pixels);
    }
    return s;
}

TEST(AdScreensTest, DeveloperKeysShowAnInterstitialAndARewardedAdOverTheGame) {
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "adscreens_gltest";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::Debug::SetEchoToStderr(false);
    eng::Window::Options o;
    o.hidden = true;
    o.vsync = false;
    auto window = eng::Window::Create(o);
    ASSERT_NE(window, nullptr);
    auto renderer = eng::Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
    {
        // The run as the windowed game builds it; the ad network is this test's, with shorter ads.
        GameRun::Options options;
        options.runtime = eng::Runtime::Options::Headless();
        options.runtime.assets = BRAWL_SOURCE_ASSETS;
        options.runtime.store = eng::SqliteKeyValueStore::OpenInMemory("gltest");
        options.runtime.renderer = renderer.get();
        options.runtime.headless = false;
        options.runtime.screenSize = glm::vec2(window->Size());
        options.services = false;
        GameRun run(std::move(options));
        eng::KeyValueStore::Current().SetInt("accepted", 1);  // the consent dialog has its own test
        eng::LocalAdNetworkSettings settings = eng::LocalAdNetworkSettings::Load(run.runtime().assets());
        settings.interstitialCountdown = 5.0f;
        settings.rewardedSeconds = 10.0f;
        auto network = std::make_unique<eng::LocalAdNetwork>(settings, 5);
        network->SetDevKeysEnabled(true);
        eng::LocalAdNetwork* net = network.get();
        eng::AdNetwork::InstallCurrent(std::move(network));
        Ads::ResetForTests();
        Ads::DevKeysEnabled = true;
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        eng::Time::Reset();
        eng::InputSystem& input = *run.runtime().input();
        eng::Engine& engine = run.engine();
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
        };
        auto press = [&](eng::Key key) {
            const auto [down, up] = eng::testinput::KeyPress(key);
            input.Queue(down);
            frames(1);
            input.Queue(up);
        };
        ASSERT_NE(engine.LoadScene("Boot"), nullptr);
        frames(400);  // past "initialised" and the first loads (5 s later)
        ASSERT_TRUE(Ads::Instance() != nullptr && Ads::Instance()->IsInterstitialReady());

        press(eng::Key::F1);
        frames(50);  // a second into the five-second countdown
        ASSERT_TRUE(net->IsShowingAd());
        EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
        const std::string interstitial = (dir / "interstitial.png").string();
        ASSERT_TRUE(renderer->SaveScreenshotPng(interstitial));
        frames(220);
        ASSERT_TRUE(net->CanCloseAd());
        net->CloseAd();
        frames(100);  // a new rewarded ad was loaded long ago; the next interstitial loads now
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f);

        ASSERT_TRUE(Ads::Instance()->IsRewardReady());
        press(eng::Key::F2);
        frames(250);  // half of the bar
        ASSERT_TRUE(net->IsShowingAd());
        const std::string rewarded = (dir / "rewarded.png").string();
        ASSERT_TRUE(renderer->SaveScreenshotPng(rewarded));
        net->CloseAd();
        frames(2);

        const Shot a = Load(interstitial);
        const Shot b = Load(rewarded);
        ASSERT_FALSE(a.rgba.empty());
        ASSERT_FALSE(b.rgba.empty());
        // The corner of the screen is the dark backdrop over the game, not the sky.
        for (const Shot* s : {&a, &b}) {
            const glm::ivec3 corner = s->At(4, s->height - 4);
            EXPECT_LT(corner.x + corner.y + corner.z, 120) << "backdrop";
        }
        // The first card is red, the second blue: their middles show it.
        const glm::ivec3 redCard = a.At(a.width / 2, a.height / 4);
        EXPECT_GT(redCard.x, redCard.z + 60) << "the first house ad's card";
        const glm::ivec3 blueCard = b.At(b.width / 2, b.height / 4);
        EXPECT_GT(blueCard.z, blueCard.x + 60) << "the second house ad's card";
        // The rewarded bar is filled about half way: gold on the left of its track, dark on the right.
        int goldLeft = 0, goldRight = 0;
        for (int y = b.height * 3 / 4; y < b.height; ++y) {
            const glm::ivec3 l = b.At(b.width / 3, y);
            const glm::ivec3 r = b.At(b.width * 2 / 3 + 20, y);
            goldLeft += (l.x > 200 && l.y > 150 && l.z < 120) ? 1 : 0;
            goldRight += (r.x > 200 && r.y > 150 && r.z < 120) ? 1 : 0;
        }
        EXPECT_GT(goldLeft, 3) << "the filled part of the bar";
        EXPECT_EQ(goldRight, 0) << "the part still to come";
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        // The network's screens and clock belong to the run: it goes before the run does.
        eng::AdNetwork::InstallCurrent(nullptr);
        Ads::ResetForTests();
    }
    eng::Debug::SetEchoToStderr(true);
}

}  // namespace
