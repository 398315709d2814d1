// The level flow through a real GameRoot in a real scene: the roads out of a level (map, next level,
// same level), scene data made at start-up, the tutorial guard, the revive ordering, attempts counted,
// the consent wait and the developer keys.

#include "gameplay/GameplayFixture.h"
#include "platform/input/InputState.h"
#include "support/TestEvents.h"

namespace gameplay_test {
namespace {

using States = GameRoot::States;
using Triggers = GameRoot::Triggers;

// Fixture for the level-flow tests. It adds one helper that takes an already started level through
// its fight, its end and the scene reload, so that a test can look at what comes up afterwards.
class GameRootTest : public GameplayTest {
protected:
    // Plays the started level to its end: a win (BossDied) or a refused revive, then closes the end.
    void FinishLevel(bool win, bool nextLevel) {
        // This root belongs to the scene being played. The reload at the end of the helper brings
        // up a new one, so callers fetch GameRoot::Instance() again afterwards.
        GameRoot& root = GameRoot::Instance();
        Start().RunGame();
        ASSERT_EQ(root.CurrentState(), States::Game);
        // Must be set before the trigger below: TestEndGame copies this static into startNextLevel
        // at the moment it is entered. Being static, it can be set without holding the component,
        // which goes with its scene.
        TestEndGame::nextLevel = nextLevel;
        if (win) {
            root.Fire(Triggers::BossDied);
        } else {
            // The popup answers itself with a refusal inside the hook, so the flow has already
            // gone from ReviveScreen to EndGame when Fire returns.
            FlowHooks::showRevivePopup = [](FlowHooks::Callback, FlowHooks::Callback cancel) { cancel(); };
            root.Fire(Triggers::PlayerDied);
        }
        ASSERT_EQ(root.CurrentState(), States::EndGame);
        EXPECT_EQ(End().sawWin, win);
        // TestEndGame never leaves by itself, so the test fires the trigger that closes the level.
        root.Fire(Triggers::Restart);
        EXPECT_EQ(root.CurrentState(), States::RestartState);
        // The scene change needs frames to run; right after Fire the old root still reports
        // RestartState.
        Frames(3);
    }
};

// Plays one level per row and checks three results: the scene that comes up, the scene data it
// receives and the level number left in the save.
TEST_F(GameRootTest, RoadsOutOfALevel) {
    struct Case {
        const char* what;
        bool withData;
        int level;
        bool exitToMenu;
        bool loop;
        bool win;
        bool nextLevel;  // what the end of level reports
        const char* scene;
        // -1 means that no scene data may be left, as on the road to the menu.
        int nextDataLevel;  // level number handed to the reloaded "Main"
        int savedLevelAfter;
    };
    // The save moves on from its own number, not from the level played. In the looped row level 2
    // is played with 0 saved: "Main" gets level 2 again, while the save goes from 0 to 1. The exit
    // flag alone does not lead to the menu: the last row has it set, but after a loss that reports
    // a next level it gets "Main" with level 2.
    const Case cases[] = {
        {"first level from boot, won", true, 0, true, false, true, true, "Menu", -1, 1},
        {"first level from boot, lost", true, 0, true, false, false, false, "Main", 0, 0},
        {"no scene data, won", false, 0, false, false, true, true, "Main", 3, 3},
        {"looped level, won", true, 2, false, true, true, true, "Main", 2, 1},
        {"skipped loss on a map level", true, 1, true, false, false, true, "Main", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows with data start from a save of 0, which differs from the level played in the later
        // rows and so shows which number was advanced. The row without data saves 2, because the
        // flow then takes its level from the save.
        PlayerData::Instance().SetCurrentLevel(c.withData ? 0 : 2);
        StartMain(c.withData ? Data(c.level, c.exitToMenu, c.loop) : nullptr);
        ASSERT_EQ(GameRoot::Instance().CurrentState(), States::LevelStart);
        if (!c.withData) {
            ASSERT_NE(CurrentMainData(), nullptr);
            EXPECT_EQ(CurrentMainData()->CurrentLevel, 2) << "the saved level, debug settings off";
            EXPECT_FALSE(CurrentMainData()->ExitToMenuOnTheEnd);
        }
        FinishLevel(c.win, c.nextLevel);
        ASSERT_NE(engine.ActiveScene(), nullptr);
        EXPECT_EQ(engine.ActiveScene()->Name(), c.scene);
        if (c.nextDataLevel >= 0) {
            ASSERT_NE(CurrentMainData(), nullptr);
            EXPECT_EQ(CurrentMainData()->CurrentLevel, c.nextDataLevel);
            if (c.withData) {
                EXPECT_EQ(CurrentMainData()->LoopLevel, c.loop);
            }
        } else {
            EXPECT_EQ(CrossScene::Instance().CurrentData, nullptr);
        }
        EXPECT_EQ(PlayerData::Instance().CurrentLevel(), c.savedLevelAfter);
    }
}

// The fixture's debug file asks for level 7, looped, with exit to the menu. Developer mode goes on
// before the scene loads because the data is made at start-up. The number stays 7 although the
// list has three levels.
TEST_F(GameRootTest, DebugSettingsChooseTheLevelOnlyInDeveloperRuns) {
    runtime.SetDeveloper(true);
    StartMain(nullptr);
    ASSERT_NE(CurrentMainData(), nullptr);
    EXPECT_EQ(CurrentMainData()->CurrentLevel, 7);
    EXPECT_TRUE(CurrentMainData()->LoopLevel);
    EXPECT_TRUE(CurrentMainData()->ExitToMenuOnTheEnd);
}

TEST_F(GameRootTest, EveryAttemptCountsAndTheReloadedSceneStartsAgain) {
    struct LevelEvent {
        std::string event;
        int levelNumber, levelCount, levelLoop;
        std::string levelName;
        bool isWin;
    };
    std::vector<LevelEvent> events;
    // Both hooks are installed before StartMain, since the first level_start is sent while the
    // scene starts.
    FlowHooks::levelStart = [&](int number, int count, int loop, const std::string& name) {
        events.push_back({"level_start", number, count, loop, name, false});
    };
    FlowHooks::levelFinished = [&](bool win, int, int number, int count, int loop, const std::string& name) {
        events.push_back({"level_finish", number, count, loop, name, win});
    };
    StartMain(Data(4, false));
    EXPECT_EQ(PlayerData::Instance().LevelCount(), 1);
    // A loss with no next level replays the same level, which must still count as a new attempt.
    FinishLevel(false, false);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Main");
    Frames(2);
    EXPECT_EQ(GameRoot::Instance().CurrentState(), States::LevelStart) << "a new root runs the new cycle";
    EXPECT_EQ(PlayerData::Instance().LevelCount(), 2);
    // Start, finish, start again. ASSERT stops the test here on a wrong count, before the indexing
    // below could run past the end.
    ASSERT_EQ(events.size(), 3u);
    // Level 4 of a 3-level list is entry 1 of loop 2 (0-based: the events add one).
    EXPECT_EQ(events[0].event, "level_start");
    EXPECT_EQ(events[0].levelNumber, 1);
    EXPECT_EQ(events[0].levelName, "L1");
    EXPECT_EQ(events[0].levelCount, 1);
    EXPECT_EQ(events[0].levelLoop, 2);
    EXPECT_EQ(events[1].event, "level_finish");
    EXPECT_FALSE(events[1].isWin);
    EXPECT_EQ(events[1].levelNumber, 1);
    EXPECT_EQ(events[2].event, "level_start");
    EXPECT_EQ(events[2].levelCount, 2);
}

TEST_F(GameRootTest, UnderAttackLeadsToTheTutorialOnlyUntilItIsCompleted) {
    // 1 marks the tutorial as completed, so the guard refuses the trigger and the fight goes on.
    PlayerData::UnderAttackTutorial.Set(1);
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    root.Fire(Triggers::PlayerUnderAttack);
    EXPECT_EQ(root.CurrentState(), States::Game);
    PlayerData::UnderAttackTutorial.Set(0);  // the guard reads the save each time
    root.Fire(Triggers::PlayerUnderAttack);
    EXPECT_EQ(root.CurrentState(), States::Tutorial);
}

// Follows one revive step by step: the fight is left, the popup waits, the hero is resurrected,
// nearby scenery is pushed, and only then is Game entered again.
TEST_F(GameRootTest, ReviveResurrectsThenPushesThenReturnsToTheFight) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    TestBoss& boss = TheBoss();
    ASSERT_EQ(boss.Attack.ListenerCount(), 1u);
    // The callback is kept instead of called at once, so that the test can inspect ReviveScreen
    // before the player answers.
    FlowHooks::Callback revive;
    FlowHooks::showRevivePopup = [&](FlowHooks::Callback onRevive, FlowHooks::Callback) {
        revive = onRevive;
    };
    root.Fire(Triggers::PlayerDied);
    EXPECT_EQ(root.CurrentState(), States::ReviveScreen);
    EXPECT_EQ(boss.fired.back(), IBoss::BossTrigger::WaitRequest);
    EXPECT_EQ(boss.Attack.ListenerCount(), 0u) << "the fight's listener goes with the state";
    ASSERT_TRUE(revive);

    revive();
    EXPECT_EQ(root.CurrentState(), States::Game);
    TestPlayer& hero = Hero();
    EXPECT_EQ(hero.resurrects, 1);
    EXPECT_FLOAT_EQ(hero.invulnerableFor, 5.0f);
    // Crate 0 stands 1 unit from the hero, crate 1 far away.
    auto* near = static_cast<TestCrate*>(root.InteractableObjects[0].Get());
    // The hero stands at (1, 0, -3) and this crate at (9, 0, 9), about 14.4 units away, so the
    // push must leave it alone.
    auto* far = static_cast<TestCrate*>(root.InteractableObjects[1].Get());
    ASSERT_EQ(near->pushes.size(), 1u);
    // The machine moves its current state after an entry finishes, so the push sees the revive screen
    // still current and the fight not yet entered: PlayerResurrected waited for the entry.
    EXPECT_EQ(near->pushes[0].stateThen, States::ReviveScreen);
    EXPECT_EQ(near->pushes[0].fightListenersThen, 0u);
    EXPECT_FLOAT_EQ(near->pushes[0].force, 5000.0f);
    EXPECT_FLOAT_EQ(near->pushes[0].radius, 6.0f);
    EXPECT_EQ(near->pushes[0].centre, hero.transform().Position());
    EXPECT_TRUE(far->pushes.empty());
    EXPECT_EQ(boss.Attack.ListenerCount(), 1u) << "Game entered again";
    EXPECT_NE(engine.ActiveScene()->Find("Puff"), nullptr) << "the resurrection effect";
}

TEST_F(GameRootTest, PushReachIsInclusiveAndBodilessObjectsStay) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    TestPlayer& hero = Hero();
    auto* edge = static_cast<TestCrate*>(root.InteractableObjects[0].Get());
    auto* bodiless = static_cast<TestCrate*>(root.InteractableObjects[1].Get());
    // Exactly 3 units from the hero. The coordinates are small whole numbers, which floats hold
    // exactly, so this tests the limit itself and not rounding.
    edge->transform().SetPosition(hero.transform().Position() + glm::vec3(0, 0, 3));
    // Placed right on the hero, so distance cannot be the reason it is spared; only the missing
    // body can.
    bodiless->transform().SetPosition(hero.transform().Position());
    bodiless->hasBody = false;
    FlowHooks::showRevivePopup = [](FlowHooks::Callback revive, FlowHooks::Callback) { revive(); };
    root.Fire(Triggers::PlayerDied);
    EXPECT_EQ(edge->pushes.size(), 1u);
    EXPECT_TRUE(bodiless->pushes.empty());
}

TEST_F(GameRootTest, ConsentWaitHoldsTheStartAndTheStartWindowHoldsTheSteering) {
    bool accepted = false;
    // The hook reads the local variable by reference, so changing it later is seen the next time
    // the flow asks.
    FlowHooks::isConsentDecided = [&] { return accepted; };
    GameRoot& root = StartMain(Data(1, false));
    // More frames on top of those in StartMain show that the wait does not end by itself.
    Frames(3);
    EXPECT_EQ(root.CurrentState(), States::WaitForGDPR);
    auto* joystick = root.JoystickScript->GetComponent<TestJoystick>();
    EXPECT_FALSE(joystick->Enabled());
    EXPECT_FALSE(Hero().Enabled());
    accepted = true;
    Frames(1);
    EXPECT_EQ(root.CurrentState(), States::LevelStart);
    EXPECT_TRUE(Hero().Enabled()) << "the hero is up under the start window";
    EXPECT_FALSE(joystick->Enabled()) << "but does not walk before the tap";
    root.Fire(Triggers::LevelStarted);
    Frames(1);
    EXPECT_TRUE(joystick->Enabled()) << "the tap hands him the stick";
}

TEST_F(GameRootTest, UnacceptedTriggersAreDroppedAndTheEndDances) {
    std::string log;
    eng::Debug::SetSink([&](std::string_view line) { log += std::string(line) + "\n"; });
    GameRoot& root = StartMain(Data(1, false));
    // A boss death means nothing before the fight: the state must stay as it is and the drop must
    // be logged.
    root.Fire(Triggers::BossDied);
    EXPECT_EQ(root.CurrentState(), States::LevelStart);
    EXPECT_NE(log.find("'BossDied' trigger is not configured for 'LevelStart' state."), std::string::npos);
    Start().RunGame();
    root.Fire(Triggers::BossDied);
    // The second death arrives when EndGame is already current, so the end must not be entered
    // twice nor the dance played again.
    root.Fire(Triggers::BossDied);
    EXPECT_EQ(End().entered, 1);
    EXPECT_EQ(Hero().animations, std::vector<std::string>{"Dance1"});
    // The fixture gives level i a reward of 10 + i, so level 1 pays 11.
    EXPECT_EQ(root.winReward(), 11);
}

TEST_F(GameRootTest, FirstLevelPointsAtItsTutorialPickups) {
    std::vector<glm::vec3> offsets;
    // Installed before the scene loads, because the markers are attached while level 0 is
    // starting.
    FlowHooks::attachMarker = [&](eng::GameObject&, eng::Transform&, glm::vec3 offset) {
        offsets.push_back(offset);
    };
    GameRoot& root = StartMain(Data(0, true));
    ASSERT_EQ(offsets.size(), 1u) << "only the crate marked as tutorial";
    EXPECT_EQ(offsets[0], glm::vec3(0, 2.5f, 0));
    EXPECT_EQ(root.PickupTutorial->ChildCount(), 1);
}

TEST_F(GameRootTest, DeveloperKeysReactOnlyInDeveloperRuns) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    // Keys reach the flow through the run's own input, as a keyboard's do.
    auto press = [&](eng::Key key) {
        const auto [down, up] = eng::testinput::KeyPress(key);
        runtime.input()->Queue(down);
        Frames(1);
        runtime.input()->Queue(up);
        Frames(1);
    };
    press(eng::Key::J);
    press(eng::Key::E);
    EXPECT_EQ(root.CurrentState(), States::Game) << "a normal run ignores the keys";
    EXPECT_TRUE(Hero().weapons.empty());
    // Switched on in the middle of the fight: the same root must obey the keys from now on,
    // without a reload.
    runtime.SetDeveloper(true);
    press(eng::Key::J);
    EXPECT_EQ(Hero().weapons, std::vector<IPlayer::RwKillerType>{IPlayer::RwKillerType::Airstrike});
    press(eng::Key::E);
    EXPECT_EQ(root.CurrentState(), States::EndGame);
}

}  // namespace
}  // namespace gameplay_test
