// The boss bar of the shipped "Main" scene: its width and dividers from the size table, the drain, and
// hit points above a hundred.

#include "boss/HpBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BossFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"
#include "settings/GameSettings.h"

namespace {

using brawl::HpBar;

class HpBarTest : public brawl::test::BossSceneTest {
protected:
    void SetUp() override {
        BossSceneTest::SetUp();
        auto data = std::make_shared<brawl::MainSceneData>();
        brawl::CrossScene::Instance().CurrentData = data;
        ASSERT_NE(engine.LoadScene("Main"), nullptr);
        Frames(2);
        ASSERT_NE(HpBar::TryInstance(), nullptr) << "\"Main\" has the boss bar";
    }
    static HpBar& Bar() { return HpBar::Instance(); }
    // Anchored x of every divider, left to right.
    static std::vector<float> Dividers() {
        std::vector<float> xs;
        for (eng::Transform* child : Bar().transform().Children()) {
            if (child->gameObject().Name() == "Fill" || !child->gameObject().IsAlive()) continue;
            if (auto* rect = child->gameObject().GetComponent<eng::UIRect>())
                xs.push_back(rect->AnchoredPosition().x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    static float Width() { return Bar().gameObject().GetComponent<eng::UIRect>()->Size().x; }
};

TEST_F(HpBarTest, SizeTableGivesWidthAndDividers) {
    const HpBar::BossHpBar sizes{{{3, 200.0f}, {4, 300.0f}}};
    Bar().Init(4, sizes);
    EXPECT_FLOAT_EQ(Width(), 300.0f);
    EXPECT_EQ(Dividers(), (std::vector<float>{75.0f, 150.0f, 225.0f}));
    EXPECT_EQ(Bar().MaxHealth, 4);
    EXPECT_EQ(Bar().CurrentHealth, 4);
    ASSERT_TRUE(Bar().progress);
    EXPECT_FLOAT_EQ(Bar().progress->FillAmount(), 1.0f);

    // A count the table does not know keeps the width and gets no dividers; hits drain in sevenths.
    Bar().Init(7, sizes);
    Frames(1);
    EXPECT_FLOAT_EQ(Width(), 300.0f);
    EXPECT_TRUE(Dividers().empty());
    Bar().Hit();
    Frames(30);
    EXPECT_EQ(Bar().CurrentHealth, 6);
    EXPECT_NEAR(Bar().progress->FillAmount(), 6.0f / 7.0f, 1e-4f);
}

TEST_F(HpBarTest, HitPointsAboveAHundredAreKept) {
    Bar().Init(150, {});
    Bar().Hit();
    EXPECT_EQ(Bar().CurrentHealth, 149);
    for (int i = 0; i < 200; ++i) Bar().Hit();
    EXPECT_EQ(Bar().CurrentHealth, 0) << "never below empty";
}

TEST_F(HpBarTest, ShippedSizesCoverEveryLevel) {
    const auto& levels = brawl::GameSettings::Instance().LevelSettings.Current;
    ASSERT_TRUE(levels);
    for (int n = 0; n < levels->Count(); ++n) {
        const int hp = levels->Levels[static_cast<std::size_t>(n)]->BossSettings.HP;
        if (hp <= 1) continue;  // the power-meter stop has no fight
        Bar().Init(hp);
        Frames(1);
        EXPECT_EQ(Dividers().size(), static_cast<std::size_t>(hp - 1)) << "level " << n;
    }
}

}  // namespace
