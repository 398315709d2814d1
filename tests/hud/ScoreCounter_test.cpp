// The coin counter with the game's flying label: gains fly in apart, the total changes as each lands,
// the coin boost's share is rounded up and kept apart.

#include "hud/ScoreCounter.h"

#include "HudWidgetsFixture.h"
#include "platform/ui/Label.h"

namespace hud_test {
namespace {

using brawl::ScoreCounter;

// Anchors the counter to the top-right corner, 200 left and 100 down, with the total label as its
// child. The flying labels also appear below the counter, so searches through its children have to
// tell them from the total.
class ScoreCounterTest : public HudWidgetsTest {
protected:
    void SetUp() override {
        HudWidgetsTest::SetUp();
        // FlyTime and DelayFromLast set the timings used below: gains made together leave about
        // 0.2 s apart and each lands 0.5 s after it leaves.
        WriteUISettings(R"({"ScoreUISettings": {"SpawnRandRadius": [-10, 10], "FlyTime": 0.5, "EndScale": 0.5,
            "ScaleTime": 0.5, "DelayFromLast": 0.2, "LabelScale": 1.2, "LabelScaleTime": 0.2}})");
        eng::UIRect* counterRect = Rect("Score", {300.0f, 100.0f});
        counterRect->SetAnchorMin({1.0f, 1.0f});
        counterRect->SetAnchorMax({1.0f, 1.0f});
        counterRect->SetAnchoredPosition({-200.0f, -100.0f});
        eng::UIRect* totalRect = Rect("Total", {200.0f, 80.0f}, &counterRect->gameObject());
        total = totalRect->gameObject().AddComponent<eng::Label>();
        counter = counterRect->gameObject().AddComponent<ScoreCounter>();
        counter->scoreLabel = total;
        counter->additionalScoreTemplate.asset = db->Load<eng::Template>("templates/ui/ScoreFly");
        Frames(1);
    }
    // Leaves out the total and, because inactive children are not asked for, the labels resting in
    // the pool.
    std::vector<std::string> Flying() const {
        std::vector<std::string> texts;
        for (eng::Label* l : counter->gameObject().GetComponentsInChildren<eng::Label>())
            if (l != total) texts.push_back(l->Text());
        return texts;
    }

    eng::Label* total = nullptr;
    ScoreCounter* counter = nullptr;
};

TEST_F(ScoreCounterTest, GainsInOneFrameFlyApartAndTheTotalRunsUpAsTheyLand) {
    counter->SetScore(10);
    EXPECT_EQ(total->Text(), "10");
    // Adds 1, 2 and 3 without running a frame in between, so the gains have to queue. They leave
    // at about 0, 0.2 and 0.4 s.
    for (int i = 0; i < 3; ++i) counter->AddScore(1 + i, {0.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(Flying(), std::vector<std::string>{"+1"}) << "the first leaves at once";
    Frames(10);  // 0.22 s
    EXPECT_EQ(Flying(), (std::vector<std::string>{"+1", "+2"}));
    EXPECT_EQ(total->Text(), "10") << "nothing has landed yet";
    // 28 frames so far. The first gain landed at about 0.5 s, so the total goes from 10 to 11; the
    // second is due at about 0.7 s.
    Frames(17);  // 0.56 s: the first has landed
    EXPECT_EQ(total->Text(), "11");
    // The second gain is in: 11 + 2 = 13.
    Frames(10);  // 0.76 s
    EXPECT_EQ(total->Text(), "13");
    // The third gain, due at about 0.9 s, brings the total to 13 + 3 = 16.
    Frames(10);  // 0.96 s
    EXPECT_EQ(total->Text(), "16");
    EXPECT_EQ(counter->Score, 16);
    EXPECT_TRUE(Flying().empty()) << "labels go back to the pool";
    // The pool reuses its labels: another burst makes no new ones.
    const auto pooled = counter->gameObject().GetComponentsInChildren<eng::Label>(true).size();
    // Passing true to the search counts inactive labels too, so an unchanged number means that the
    // pool served this gain.
    counter->AddScore(1, {0.0f, 0.0f, 0.0f});
    Frames(40);
    EXPECT_EQ(counter->gameObject().GetComponentsInChildren<eng::Label>(true).size(), pooled);
    EXPECT_EQ(total->Text(), "17");
}

TEST_F(ScoreCounterTest, TheBonusShareIsRoundedUpAndCountedApart) {
    counter->SetScore(0);
    counter->BonusPercent = 0.5f;
    counter->AddScore(3, {0.0f, 0.0f, 0.0f});
    Frames(1);
    // Half of 3 is 1.5, rounded up to 2, and the label shows both parts together: 3 + 2 = 5.
    EXPECT_EQ(Flying(), std::vector<std::string>{"+5"});
    // The bonus is already counted here, while the label is still flying; the shown total follows
    // on landing.
    EXPECT_EQ(counter->BonusScore, 2);
    Frames(40);
    EXPECT_EQ(total->Text(), "5");
    counter->ResetScore();
    EXPECT_EQ(counter->Score, 0);
    EXPECT_EQ(counter->BonusScore, 0);
    EXPECT_EQ(total->Text(), "0");
}

TEST_F(ScoreCounterTest, AFlightFromAnchoredCoordinatesEndsOnTheTotal) {
    counter->AddScore(4, {-300.0f, -500.0f, 0.0f}, true);  // the first flight starts at once
    // Taken before any frame runs, so the label is still at its starting point.
    auto labels = counter->gameObject().GetComponentsInChildren<eng::Label>();
    eng::Label* flying = nullptr;
    for (eng::Label* l : labels)
        if (l != total) flying = l;
    ASSERT_NE(flying, nullptr);
    const glm::vec2 start = flying->GetComponent<eng::UIRect>()->CanvasPosition();
    // Anchored coordinates count from the canvas centre at (540, 960), so (-300, -500) becomes
    // (240, 460). The tolerance of 12 leaves room for the random spread of up to 10 from the
    // settings.
    EXPECT_NEAR(start.x, 540.0f - 300.0f, 12.0f);
    EXPECT_NEAR(start.y, 960.0f - 500.0f, 12.0f);
    // 25 frames are 0.5 s, the full FlyTime, so the label should be at the total or just short of
    // it.
    Frames(25);
    const glm::vec2 nearEnd = flying->GetComponent<eng::UIRect>()->CanvasPosition();
    const glm::vec2 target = total->GetComponent<eng::UIRect>()->CanvasPosition();
    EXPECT_LT(glm::distance(nearEnd, target), 30.0f);
}

}  // namespace
}  // namespace hud_test
