// The favor indicator in a real level with the real hero component: shown for the length of favor mode,
// drained by it, blinking through the last two seconds, and whole again for the next favor mode.

#include "player/FavorUI.h"

#include "gameplay/GameplayFixture.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"
#include "player/RegisterPlayerTypes.h"

namespace favor_ui_test {
namespace {

using brawl::FavorUI;
using brawl::GameRoot;
using brawl::Player;

class FavorUITest : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        brawl::RegisterPlayerTypes();
        Write("templates/Hero.json",
              R"({"name": "Hero", "tag": "Player", "components": [{"type": "Player"}]})");
        StartMain(Data(1, false));
        eng::Scene& scene = *engine.ActiveScene();
        eng::GameObject* holder = scene.CreateObject("Favor");
        eng::GameObject* indicator = scene.CreateObject("Indicator", &holder->transform());
        group = indicator->AddComponent<eng::CanvasGroup>();
        eng::GameObject* fillObject = scene.CreateObject("Fill", &indicator->transform());
        fill = fillObject->AddComponent<eng::Image>();
        ui = holder->AddComponent<FavorUI>();
        ui->target = group;
        ui->fillTarget = fill;
        Frames(2);
    }
    Player& Hero() { return dynamic_cast<Player&>(*GameRoot::Instance().Player()); }

    eng::CanvasGroup* group = nullptr;
    eng::Image* fill = nullptr;
    FavorUI* ui = nullptr;
};

TEST_F(FavorUITest, TenSecondsOfFavorDrainTheFillAndBlinkFromTwoSecondsLeft) {
    EXPECT_FALSE(group->gameObject().ActiveSelf()) << "hidden outside favor mode";
    Player& hero = Hero();
    hero.ActivateFavor(10.0f);
    EXPECT_TRUE(group->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    Frames(250);  // 5 s
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.02f) << "drained linearly over the favor time";
    EXPECT_FALSE(ui->IsBlinking());
    Frames(145);  // 7.9 s
    EXPECT_FALSE(ui->IsBlinking());
    Frames(10);  // 8.1 s
    EXPECT_TRUE(ui->IsBlinking());
    Frames(6);  // part-way into a blink
    EXPECT_LT(group->Alpha(), 1.0f);
    Frames(100);  // favor mode is over
    EXPECT_FALSE(hero.IsFavorMode());
    EXPECT_FALSE(ui->IsBlinking());
    EXPECT_FALSE(group->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << "not left see-through for next time";

    hero.ActivateFavor(10.0f);
    Frames(5);
    EXPECT_TRUE(group->gameObject().ActiveSelf());
    EXPECT_FALSE(ui->IsBlinking()) << "the next favor mode starts without blinking";
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

}  // namespace
}  // namespace favor_ui_test
