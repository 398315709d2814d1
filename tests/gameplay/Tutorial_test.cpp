// The start window, the fight's delayed PlayerUnderAttack, and the tutorial pause with its moving hand.

#include "gameplay/Tutorial.h"
#include "gameplay/GameplayFixture.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UIRect.h"

namespace gameplay_test {
namespace {

using States = GameRoot::States;

// The tests share the fixture's frame stepping: nine frames must end before the 200 ms attack
// delay and eleven after it, so a change of frame length beyond roughly 18 to 22 ms breaks them.
class TutorialTest : public GameplayTest {};

TEST_F(TutorialTest, HpBarHiddenDuringTheStartWindowAndTheTapReleasesTheBoss) {
    GameRoot& root = StartMain(Data(1, false));
    eng::GameObject& window = *Start().tapToStartWindow;
    eng::GameObject& bar = *Start().HpBar;
    EXPECT_TRUE(window.ActiveSelf());
    EXPECT_FALSE(bar.ActiveSelf());
    Start().RunGame();
    EXPECT_FALSE(window.ActiveSelf());
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_EQ(root.CurrentState(), States::Game);
    // Compares the whole list, so the boss must have received this one trigger and nothing else by
    // the time the game runs.
    EXPECT_EQ(TheBoss().fired, std::vector<IBoss::BossTrigger>{IBoss::BossTrigger::Instantiated});
}

TEST_F(TutorialTest, EachAttackBecomesOneUnderAttack200msLater) {
    PlayerData::UnderAttackTutorial.Set(1);
    std::string log;
    eng::Debug::SetSink([&](std::string_view line) {
        if (line.find("PlayerUnderAttack") != std::string_view::npos) log += std::string(line) + "\n";
    });
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    // Leaving Game before the delays run out makes each delayed trigger visible as one drop line.
    TheBoss().Attack.Raise();
    // Raised twice in the same frame to show that each attack starts a delay of its own; a shared
    // or restarted delay would leave one drop line instead of two.
    TheBoss().Attack.Raise();
    Frames(9);
    root.Fire(GameRoot::Triggers::PlayerDied);  // revive refused by default: EndGame
    ASSERT_EQ(root.CurrentState(), States::EndGame);
    EXPECT_TRUE(log.empty()) << "nothing before 200 ms";
    Frames(2);
    std::size_t drops = 0;
    // The first search also requires the state name 'EndGame'; later ones start one character past
    // the previous match, so no line is counted twice.
    for (std::size_t at = log.find("'PlayerUnderAttack' trigger is not configured for 'EndGame'");
         at != std::string::npos; at = log.find("'PlayerUnderAttack' trigger", at + 1)) {
        ++drops;
    }
    EXPECT_EQ(drops, 2u) << log;
    log.clear();
    TheBoss().Attack.Raise();  // no longer listened to
    // Fifteen frames outlast the delay, so an attack still being listened to would have logged by
    // now.
    Frames(15);
    EXPECT_TRUE(log.empty()) << log;
    eng::Debug::SetSink(nullptr);
}

TEST_F(TutorialTest, FirstAttackFreezesTheWorldButNotTheHandUntilTheSwipe) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    TheBoss().Attack.Raise();
    Frames(9);
    EXPECT_EQ(root.CurrentState(), States::Game);
    Frames(2);
    ASSERT_EQ(root.CurrentState(), States::Tutorial);
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    // Runs on scaled time, so it must hold at 0 while the time scale is 0 and move once the swipe
    // restores it.
    eng::Tween scaled =
        eng::Tweens::MoveLocal(root.levelBuilder->transform(), {0, 50, 0}, 1.0f);  // stands for the world
    eng::Transform& hand = eng::Engine::Current().ActiveScene()->Find("Swipe/Hand")->transform();
    ASSERT_TRUE(hand.gameObject().ActiveInHierarchy());
    // A UI node is placed by its rectangle: the hand moves on screen only if the rectangle moves.
    const eng::UIRect& handRect = *hand.gameObject().GetComponent<eng::UIRect>();
    std::vector<float> xs;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        xs.push_back(handRect.AnchoredPosition().x);
    }
    EXPECT_EQ(root.levelBuilder->transform().LocalPosition().y, 0.0f) << "scaled tweens stand still";
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_GE(*lo, 10.0f - 1e-3f);
    // Samples are taken once per frame and can miss the end of the slide, so the peak is checked
    // against 250 and not the full 310, which is the start at 10 plus 300.
    EXPECT_GT(*hi, 250.0f) << "the hand slides about 300 units";
    EXPECT_LE(*hi, 310.0f + 1e-3f);
    // In a single slide to the right the last sample would also be the largest; a smaller one
    // shows that the hand went back.
    EXPECT_LT(xs.back(), *hi) << "and starts over";

    Hero().Swipe.Raise();
    EXPECT_EQ(root.CurrentState(), States::Game);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Tutorial::IsTutorialCompleted());
    EXPECT_FALSE(hand.gameObject().ActiveInHierarchy());
    Frames(3);
    // Three more frames must leave the hand exactly at its last sampled position, which a tween
    // still running would change.
    EXPECT_EQ(handRect.AnchoredPosition().x, xs.back()) << "the hand's tween ended with the hint";
    EXPECT_GT(root.levelBuilder->transform().LocalPosition().y, 0.0f) << "the world moves again";
    scaled.Kill();

    TheBoss().Attack.Raise();
    Frames(15);
    EXPECT_EQ(root.CurrentState(), States::Game) << "the tutorial runs once";
    // Outside the tutorial a swipe must not move the flow to another state.
    Hero().Swipe.Raise();
    EXPECT_EQ(root.CurrentState(), States::Game);
}

}  // namespace
}  // namespace gameplay_test
