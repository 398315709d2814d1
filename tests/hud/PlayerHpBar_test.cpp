// The hero's hit-point bar on the game's element template: one element per point, lost points fly off
// and shrink away, a rebuild replaces every element.

#include "hud/PlayerHpBar.h"

#include "HudWidgetsFixture.h"

namespace hud_test {
namespace {

using brawl::PlayerHpBar;

// Puts the bar directly under the canvas, so the canvas is the parent that lost hearts move to.
class PlayerHpBarTest : public HudWidgetsTest {
protected:
    void SetUp() override {
        HudWidgetsTest::SetUp();
        // Has to follow the base SetUp, which creates the folder and writes an empty settings
        // object that this text replaces.
        WriteUISettings(R"({"PlayerHpBarSettings": {"Time": 0.4, "Offset": [0, 3, 0]}})");
        barRect = Rect("HpBar", {400.0f, 80.0f});
        bar = barRect->gameObject().AddComponent<PlayerHpBar>();
        bar->Template.asset = db->Load<eng::Template>("templates/ui/HpElement");
    }
    // One flag per element in row order, true only while the reference still resolves and the
    // object itself is active. Spent elements keep their slot as false.
    std::vector<bool> Alive() const {
        std::vector<bool> alive;
        for (const auto& e : bar->Elements()) alive.push_back(e && e->gameObject().ActiveSelf());
        return alive;
    }
    // Looks at direct children of the canvas only, so hearts still inside the row are not counted.
    int HeartsFlying() const {
        int n = 0;
        for (eng::Transform* child : canvas->transform().Children())
            n += child->gameObject().Name() == "Heart";
        return n;
    }

    eng::UIRect* barRect = nullptr;
    PlayerHpBar* bar = nullptr;
};

TEST_F(PlayerHpBarTest, SetThreeThenOneLeftLetsTheLastTwoFlyOff) {
    bar->Set(3);
    EXPECT_EQ(Alive(), (std::vector<bool>{true, true, true}));
    bar->UpdateBar(1);
    EXPECT_EQ(bar->CurrentHealth(), 1);
    EXPECT_EQ(Alive(), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(HeartsFlying(), 2) << "the lost hearts leave the row for the bar's parent";
    eng::Transform* flying = nullptr;
    // No break here: the loop ends on the last matching child, which is the one compared with the
    // end of the child list.
    for (eng::Transform* child : canvas->transform().Children())
        if (child->gameObject().Name() == "Heart") flying = child;
    EXPECT_EQ(flying, canvas->transform().Children().back()) << "drawn over the rest";
    const float startY = flying->gameObject().GetComponent<eng::UIRect>()->AnchoredPosition().y;
    // Ten frames are 0.2 s, half of the 0.4 s set in SetUp, so the heart is caught in mid-flight.
    Frames(10);
    EXPECT_LT(flying->gameObject().GetComponent<eng::UIRect>()->AnchoredPosition().y, startY - 100.0f);
    EXPECT_LT(flying->LocalScale().x, 0.8f);
    // 25 frames in all make 0.5 s, past the 0.4 s flight.
    Frames(15);
    EXPECT_EQ(HeartsFlying(), 0) << "gone once shrunk away";

    bar->UpdateBar(2);
    EXPECT_EQ(Alive(), (std::vector<bool>{true, false, false})) << "a higher count shows nothing new";
    EXPECT_EQ(bar->CurrentHealth(), 2);
    // A negative count is treated as zero: the stored health becomes 0, not -4.
    bar->UpdateBar(-4);
    EXPECT_EQ(Alive(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(bar->CurrentHealth(), 0);
}

TEST_F(PlayerHpBarTest, ASecondSetReplacesEveryElement) {
    bar->Set(3);
    // Copies the references before the rebuild, so the test can see them go empty after the bar
    // has dropped them.
    std::vector<eng::Ref<eng::UIRect>> old = bar->Elements();
    bar->Set(5);
    Frames(1);
    for (const auto& e : old) EXPECT_FALSE(e) << "the old elements are destroyed";
    EXPECT_EQ(Alive(), (std::vector<bool>(5, true)));
    // Counts the active children under the bar, which would exceed 5 if elements of the first row
    // were still showing there.
    int under = 0;
    for (eng::Transform* child : barRect->transform().Children()) under += child->gameObject().ActiveSelf();
    EXPECT_EQ(under, 5);
}

}  // namespace
}  // namespace hud_test
