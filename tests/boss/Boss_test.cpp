// The boss on the shipped "Main" scene: its cycle, where hits count, the revive pause, its death and
// the win, and the faults it must not have (a dead boss sliding on, a lost win during a revive).

#include "boss/Boss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "BossFixture.h"
#include "boss/BossStates.h"
#include "boss/Bullet.h"
#include "boss/HpBar.h"
#include "gameplay/LevelStats.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "settings/GameSettings.h"

namespace {

using brawl::Boss;
using brawl::GameRoot;
using State = Boss::BossState;
using Trigger = Boss::BossTrigger;

// Drives the level's boss in two ways: triggers fired straight at it, which change its state
// within the call, and frames run so that its timers, walks and charges play out. Events that
// concern the whole fight, such as the hero's death, go to the game root, which passes the pause
// on to the boss. The boss exists only after StartLevel, so each test fetches it afterwards. A
// frame is 0.02 seconds, which turns the frame counts here into times.
class BossTest : public brawl::test::BossSceneTest {};

TEST_F(BossTest, CyclesThroughMovesChargesAndAttacks) {
    StartLevel(0);
    Boss* boss = TheBoss();
    // Holds the states in order of appearance, sampled after each frame; a state is added only
    // when it differs from the last one, so a long walk is one entry.
    std::vector<State> seen{boss->CurrentState()};
    const int shotsBefore = brawl::LevelStats::BossShootCount;
    int attacks = 0;
    // The listener writes to a local through a reference, so it is removed by its token before
    // that local goes out of scope.
    const int token = boss->Attack.AddListener([&attacks] { ++attacks; });
    for (int i = 0; i < 1500 && attacks < 2; ++i) {
        Frames(1);
        // The swipe lesson would hold up the fight, so it is completed as soon as it appears.
        if (Root().CurrentState() == GameRoot::States::Tutorial)
            Root().Fire(GameRoot::Triggers::TutorialCompleted);
        if (TheBoss()->CurrentState() != seen.back()) seen.push_back(TheBoss()->CurrentState());
    }
    boss->Attack.RemoveListener(token);
    ASSERT_GE(attacks, 2) << "the boss throws within thirty seconds";
    // Compared as a difference because the counter is static and may already hold shots from
    // before this test.
    EXPECT_GE(brawl::LevelStats::BossShootCount - shotsBefore, 2);
    const std::set<State> states(seen.begin(), seen.end());
    EXPECT_TRUE(states.count(State::Move)) << "it walks between stops";
    EXPECT_TRUE(states.count(State::Charge));
    // The throw is left within the step that entered it: Attack is never seen between two frames.
    EXPECT_FALSE(states.count(State::Attack));
}

TEST_F(BossTest, HitsCountOnlyWhereTheTableSays) {
    StartLevel(0);
    Boss* boss = TheBoss();
    const int full = boss->Health();
    ASSERT_EQ(full, boss->GetBossSettings().HP);
    boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->Health(), full - 1) << "a hit in Idle counts";
    EXPECT_EQ(boss->CurrentState(), State::Idle) << "and the boss is back at its stop";

    boss->Fire(Trigger::MoveRequest);
    ASSERT_EQ(boss->CurrentState(), State::Move);
    boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->Health(), full - 2) << "a hit while walking counts";

    // A boss in Move puts the pause off until its path ends, as the next test shows; reaching Wait
    // at once here means the hit has already taken it out of Move.
    Root().Fire(GameRoot::Triggers::PlayerDied);  // the revive offer pauses the boss
    ASSERT_EQ(boss->CurrentState(), State::Wait);
    boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->Health(), full - 2) << "a hit during the revive pause is dropped";
}

TEST_F(BossTest, WaitRequestWhileMovingWaitsAtTheEndOfThePath) {
    StartLevel(0);
    Boss* boss = TheBoss();
    // Its own stop timer sends it walking.
    ASSERT_TRUE(FramesUntil([&] { return boss->CurrentState() == State::Move; }, 200));
    Frames(5);
    // The pause comes five frames into the walk, so it can only be noted: isWaitStateRequested
    // holds it until the path ends, and entering Wait clears it.
    Root().Fire(GameRoot::Triggers::PlayerDied);
    ASSERT_EQ(Root().CurrentState(), GameRoot::States::ReviveScreen);
    EXPECT_EQ(boss->CurrentState(), State::Move) << "the walk goes on";
    EXPECT_TRUE(boss->isWaitStateRequested);
    ASSERT_TRUE(FramesUntil([&] { return boss->CurrentState() != State::Move; }, 1000));
    EXPECT_EQ(boss->CurrentState(), State::Wait) << "at the end of the path, through Idle into Wait";
    EXPECT_FALSE(boss->isWaitStateRequested);
    Frames(50);
    EXPECT_EQ(boss->CurrentState(), State::Wait) << "no move while the revive offer is open";

    // The fixture's popup seam stored this callback when the offer opened; it is empty before
    // that.
    ASSERT_TRUE(takeRevive);
    takeRevive();
    ASSERT_TRUE(FramesUntil([&] { return Root().CurrentState() == GameRoot::States::Game; }, 50));
    Frames(2);
    EXPECT_EQ(boss->CurrentState(), State::Move) << "after the revive the boss walks to its next stop";
}

TEST_F(BossTest, WaitRequestWhileChargingDestroysTheBullet) {
    StartLevel(0);
    Boss* boss = TheBoss();
    boss->Fire(Trigger::ReadyToCharge);
    ASSERT_EQ(boss->CurrentState(), State::Charge);
    auto* charge = boss->chargeState.Get();
    ASSERT_NE(charge, nullptr);
    // The reference turns false once the bullet is destroyed, where a plain pointer would dangle
    // and could not be tested.
    eng::Ref<brawl::Bullet> bullet(charge->CurrentBullet());
    ASSERT_TRUE(bullet) << "the charge made a bullet";
    Frames(10);
    Root().Fire(GameRoot::Triggers::PlayerDied);
    EXPECT_EQ(boss->CurrentState(), State::Wait);
    Frames(1);
    EXPECT_FALSE(bullet) << "the half-charged bullet is gone";
    int attacks = 0;
    const int token = boss->Attack.AddListener([&attacks] { ++attacks; });
    // Two seconds, to show that no timer left over from the broken-off charge still sets off a
    // throw.
    Frames(100);
    EXPECT_EQ(attacks, 0) << "no throw without a fresh charge";
    boss->Attack.RemoveListener(token);
}

TEST_F(BossTest, LastHitPointKillsTheBossAndWinsTheLevel) {
    StartLevel(0);
    Boss* boss = TheBoss();
    eng::Transform* look = boss->LookAt.Get();
    ASSERT_NE(look, nullptr);
    const int hp = boss->Health();
    // No frame runs between the hits: each one is handled within Fire, so the last point leads to
    // Death before the loop ends.
    for (int i = 0; i < hp; ++i) boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->Health(), 0);
    EXPECT_EQ(boss->CurrentState(), State::Death);
    EXPECT_EQ(look->Parent(), nullptr) << "the camera's look-at point stays where the boss died";
    boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->CurrentState(), State::Death) << "death is final";
    // 95 frames are 1.9 seconds, just short of the two-second wait; the ten after them bring it to
    // 2.1, just past it.
    Frames(95);
    EXPECT_EQ(Root().CurrentState(), GameRoot::States::Game) << "the win waits two seconds";
    Frames(10);
    EXPECT_EQ(Root().CurrentState(), GameRoot::States::EndGame);
    EXPECT_TRUE(Root().IsWin()) << "the level ends as won";
}

TEST_F(BossTest, DeathStopsAWalkStillUnderWay) {
    StartLevel(0);
    Boss* boss = TheBoss();
    boss->Fire(Trigger::MoveRequest);
    ASSERT_EQ(boss->CurrentState(), State::Move);
    Frames(10);
    // Health is read after the walk has begun, so the loop fires exactly the hits still needed to
    // kill.
    const int hp = boss->Health();
    for (int i = 0; i < hp; ++i) boss->Fire(Trigger::Hit);
    ASSERT_EQ(boss->CurrentState(), State::Death);
    const glm::vec3 at = boss->transform().Position();
    Frames(60);  // before the body starts to sink
    const glm::vec3 later = boss->transform().Position();
    // Only x and z are compared, since the walk is what must stop; a walk still running would
    // shift them during these 1.2 seconds.
    EXPECT_NEAR(later.x, at.x, 1e-4f);
    EXPECT_NEAR(later.z, at.z, 1e-4f);
}

TEST_F(BossTest, TimeToDieKeepsTheBossStill) {
    StartLevel(0);
    Boss* boss = TheBoss();
    boss->Fire(Trigger::MoveRequest);
    // TimeToDie is entered from the middle of a walk. A later hit still plays but leads back here
    // instead of to Idle, and a request to charge is ignored.
    boss->Fire(Trigger::TimeToDieRequest);
    EXPECT_EQ(boss->CurrentState(), State::TimeToDie);
    boss->Fire(Trigger::Hit);
    EXPECT_EQ(boss->CurrentState(), State::TimeToDie) << "a hit with points left returns to TimeToDie";
    boss->Fire(Trigger::ReadyToCharge);
    EXPECT_EQ(boss->CurrentState(), State::TimeToDie);
}

TEST_F(BossTest, BossDiedDuringTheReviveOfferIsKeptForTheFight) {
    StartLevel(0);
    Root().Fire(GameRoot::Triggers::PlayerDied);
    ASSERT_EQ(Root().CurrentState(), GameRoot::States::ReviveScreen);
    // The trigger goes to the root and not to the boss, so this checks the root alone: it must
    // remember the win while the offer is open and act on it once the fight resumes.
    Root().Fire(GameRoot::Triggers::BossDied);
    EXPECT_EQ(Root().CurrentState(), GameRoot::States::ReviveScreen) << "the offer stays open";
    ASSERT_TRUE(takeRevive);
    takeRevive();
    Frames(2);
    EXPECT_EQ(Root().CurrentState(), GameRoot::States::EndGame) << "back in the fight, the kept win ends it";
    EXPECT_TRUE(Root().IsWin()) << "as won, not lost";
}

TEST_F(BossTest, StopsOutsideTheRingAreDroppedAtStartUp) {
    StartLevel(0);
    // A copy, so the bad stop list reaches only the second boss made below and the level's own
    // boss keeps its stops.
    brawl::BossSettings settings = TheBoss()->GetBossSettings();
    settings.StopsId = {1, 40};
    const auto& templates = brawl::GameSettings::Instance().LevelSettings.Bosses;
    ASSERT_FALSE(templates.empty());
    eng::GameObject* object = eng::Instantiate(*templates[0].asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* second = object->GetComponent<Boss>();
    ASSERT_NE(second, nullptr);
    // Set before the first frame because the list is checked at start-up: 40 lies outside the ring
    // and is dropped, which leaves {1}.
    second->SetBossSettings(settings);
    Frames(1);
    EXPECT_EQ(second->GetBossSettings().StopsId, std::vector<int>{1});
    // The test made this boss itself, outside the level's start, so it fires the trigger that
    // brings it to its first stop.
    second->Fire(Trigger::Instantiated);
    second->Fire(Trigger::MoveRequest);
    EXPECT_EQ(second->CurrentState(), State::Idle) << "one stop left: the move ends at once";
}

TEST_F(BossTest, BothLooksCarryEveryNode) {
    StartLevel(0);
    for (const auto& look : brawl::GameSettings::Instance().LevelSettings.Bosses) {
        eng::GameObject* object = eng::Instantiate(*look.asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        auto* boss = object->GetComponent<Boss>();
        ASSERT_NE(boss, nullptr) << look.asset->AssetPath();
        EXPECT_TRUE(boss->HitPoint && boss->AimAttach && boss->LookAt && boss->AnimationController)
            << look.asset->AssetPath();
        EXPECT_TRUE(boss->idleState && boss->chargeState && boss->attackState && boss->hitState &&
                    boss->deathState)
            << look.asset->AssetPath();
        // The nodes above are there straight after Instantiate; the move controller is looked for
        // only once a frame has run.
        Frames(1);
        EXPECT_NE(boss->MoveController(), nullptr) << look.asset->AssetPath();
        EXPECT_EQ(object->Layer(), eng::Layers::NameToLayer("Boss"));
    }
}

}  // namespace
