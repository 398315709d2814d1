// The heavy weapons of the shipped fight scene in a real window: the weapon offer over the paused fight
// with the weapon spinning in its middle, and each weapon firing at the boss (the rockets in the air
// with their trails, the minigun's flash and impacts, the jets over the boss). The pictures stay in the
// test build folder to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/ScenarioTest.h"
#include "../support/TestWindow.h"
#include "boss/Boss.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIRect.h"
#include "player/Player.h"
#include "popups/AdsCalls.h"
#include "weapons/Airstrike.h"
#include "weapons/RWKillerPickUp.h"
#include "weapons/RocketGun.h"
#include "weapons/RocketPopup.h"

namespace {

using namespace brawl;
using Type = IRwKiller::RwKillerType;

// Share of the pixels of a screen rectangle (x0, y0, x1, y1, top-left origin) that pass `test`.
template <class F>
float ShareIn(const eng::PixelBuffer& pixels, glm::vec4 r, F test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.w); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.z); ++x) {
            ++all;
            hits += test(pixels.At(x, y)) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}
bool Green(glm::u8vec4 p) {
    return p.y > 140 && p.y > p.x + 40 && p.y > p.z + 40;
}
// Fire and sparks: bright, red over blue.
bool Fiery(glm::u8vec4 p) {
    return p.x > 200 && p.y > 120 && p.x > p.z + 60;
}

class HeavyWeaponsWindowTest : public test_support::ScenarioTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.Open(540, 960));
        render = std::make_unique<eng::RenderSystem>(*view.renderer);
        engine.AddSystem(*render);
        engine.SetHeadless(false);
        AdsCalls::RunHooks().isRewardReady = [] { return true; };
        AdsCalls::RunHooks().isNetworkReachable = [] { return true; };
    }
    void TearDown() override {
        if (render) engine.RemoveSystem(*render);
    }
    Player& Fight(int level) {
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = false;
        CrossScene::Instance().CurrentData = data;
        EXPECT_NE(engine.LoadScene("Main"), nullptr);
        for (int i = 0; i < 100 && GameRoot::Instance().CurrentState() != GameRoot::States::LevelStart; ++i)
            Frames(1);
        GameRoot::Instance().levelStart->RunGame();
        Frames(10);
        return dynamic_cast<Player&>(*GameRoot::Instance().Player());
    }
    eng::PixelBuffer Shot(const std::string& name) {
        eng::PixelBuffer pixels = view.renderer->ReadPixels();
        view.renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/" + name);
        return pixels;
    }
    test_support::TestWindow view;
    std::unique_ptr<eng::RenderSystem> render;
};

TEST_F(HeavyWeaponsWindowTest, TheOfferShowsTheWeaponSpinningWithItsTakeButton) {
    Player& hero = Fight(1);
    RWKillerPickUp* pickup = eng::FindObjectOfType<RWKillerPickUp>();
    ASSERT_NE(pickup, nullptr);
    Frames(20);
    Shot("weapon_pickup.png");  // the pick-up on the level, before the hero runs into it
    pickup->transform().SetPosition(hero.Position());
    Frames(70);  // 1.4 s of real time: everything has come in
    RocketPopup& offer = *GameRoot::Instance().RocketScreen->GetComponent<RocketPopup>();
    ASSERT_TRUE(offer.IsShown());
    const eng::PixelBuffer pixels = Shot("weapon_offer.png");
    const eng::UIRect* take =
        eng::Engine::Current().ActiveScene()->Find("WeaponUI/RocketScreen/Take")->GetComponent<eng::UIRect>();
    EXPECT_GT(ShareIn(pixels, take->ScreenRect(), Green), 0.5f) << "the take button is on screen";
    // The preview in the middle of the screen: the rocket gun's olive tube and its red-nosed rockets.
    const float middle = ShareIn(pixels, {170, 330, 370, 530}, [](glm::u8vec4 p) {
        return (p.y > p.z + 25 && p.x > 50 && p.y > 60) || (p.x > p.y + 80 && p.x > 150);
    });
    EXPECT_GT(middle, 0.05f) << "the weapon shows in the clear middle of the offer";
}

TEST_F(HeavyWeaponsWindowTest, EachWeaponFiresAtTheBoss) {
    struct Case {
        Type type;
        int level;
        float seconds;  // after raising: the moment to look
        const char* file;
    };
    const Case cases[] = {{Type::RocketGun, 1, 1.5f, "weapon_rocketgun.png"},
                          {Type::MiniGun, 2, 1.3f, "weapon_minigun.png"},
                          {Type::Airstrike, 3, 2.2f, "weapon_airstrike.png"}};
    for (const Case& c : cases) {
        Player& hero = Fight(c.level);
        hero.ActivateRwKiller(c.type);
        ASSERT_EQ(hero.CurrentState(), Player::States::Rocket) << c.file;
        Frames(static_cast<int>(c.seconds * 50.0f));
        const eng::PixelBuffer pixels = Shot(c.file);
        const float fire = ShareIn(pixels, {0, 0, 540, 960}, Fiery);
        EXPECT_GT(fire, 0.002f) << c.file << ": flames, trails or sparks are on screen";
    }
}

}  // namespace
