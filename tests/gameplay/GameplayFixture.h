#pragma once
// A small gameplay scene built from real files in a temp assets folder: the flow's real controllers,
// stand-ins for the hero, boss, scenery and end of level (parts not built yet), a level list of
// `levelCount` levels and an in-memory save store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FlowHooks.h"
#include "gameplay/DebugSettings.h"
#include "gameplay/EndGame.h"
#include "gameplay/GameRoot.h"
#include "gameplay/IBoss.h"
#include "gameplay/IInteractable.h"
#include "gameplay/IPlayer.h"
#include "gameplay/LevelData.h"
#include "gameplay/RegisterGameplayTypes.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIComponents.h"
#include "settings/GameSettings.h"
#include "support/RuntimeFixture.h"

namespace gameplay_test {

using namespace brawl;

// Hero stand-in: records what the flow asked of it.
class TestPlayer : public IPlayer {
public:
    // Stays -1 until the flow sets it, which tells a missing call from a real value.
    int maxHp = -1;
    int resurrects = 0;
    // Holds only the last call: switching invulnerability off puts it back to 0 whatever seconds
    // were passed.
    float invulnerableFor = 0.0f;
    std::vector<std::string> animations;
    std::vector<RwKillerType> weapons;
    void Resurrect() override { ++resurrects; }
    void SetInvulnerability(bool on, float seconds) override { invulnerableFor = on ? seconds : 0.0f; }
    void ActivateRwKiller(RwKillerType type) override { weapons.push_back(type); }
    void SetMaxHp(int hp) override { maxHp = hp; }
    void PlayAnimationState(const std::string& state) override { animations.push_back(state); }
    static void DeclareFields(eng::Fields<TestPlayer>&) {}
};

// Boss stand-in.
class TestBoss : public IBoss {
public:
    // In the order received, so back() is the latest request.
    std::vector<BossTrigger> fired;
    int settingsHp = -1;
    void Fire(BossTrigger trigger) override { fired.push_back(trigger); }
    void SetBossSettings(const BossSettings& s) override { settingsHp = s.HP; }
    // The seam's own fields are declared here because the boss templates set UseOwnY and LookAt in
    // JSON.
    static void DeclareFields(eng::Fields<TestBoss>& f) { DeclareBossFields(f); }
};

// Scenery stand-in with a body at its node; records each push with the flow's state at that moment.
class TestCrate : public IInteractable {
public:
    // When false, BodyPosition still answers with the node's position, so the flow has to ask
    // HasBody to leave the object alone.
    bool hasBody = true;
    struct Push {
        float force;
        glm::vec3 centre;
        float radius;
        GameRoot::States stateThen;
        std::size_t fightListenersThen;  // the Game state listens to the boss while it runs
    };
    std::vector<Push> pushes;
    bool active = false;
    bool IsActive() const override { return active; }
    void SetIsActive(bool value) override { active = value; }
    bool HasBody() const override { return hasBody; }
    // The body is the node itself, so moving the transform in a test moves the body at once, with
    // no physics step.
    glm::vec3 BodyPosition() const override { return transform().Position(); }
    void AddExplosionForce(float force, glm::vec3 centre, float radius) override {
        GameRoot& root = GameRoot::Instance();
        // State and listener count are copied at the moment of the push, so later transitions
        // cannot change the record. The boss is dereferenced, so one must exist by then.
        pushes.push_back({force, centre, radius, root.CurrentState(), root.Boss()->Attack.ListenerCount()});
    }
    static void DeclareFields(eng::Fields<TestCrate>& f) { f.Add("hasBody", &TestCrate::hasBody); }
};

// End-of-level stand-in: keeps the outcome the test chooses and waits for the test to fire Restart.
class TestEndGame : public EndGame {
public:
    // Static because the object is created by the scene load, and a test may choose the outcome
    // before or across loads. SetUp puts it back to false.
    static inline bool nextLevel = false;
    int entered = 0;
    bool sawWin = false;
    void OnEntered(EnterDataBase* data) override {
        ++entered;
        // The cast gives null both for missing data and for data of another type, and either one
        // counts as not won.
        auto* enter = dynamic_cast<EnterData*>(data);
        sawWin = enter != nullptr && enter->IsWin;
        // Copied on entry only, so changing nextLevel once EndGame is current has no effect on
        // that ending.
        startNextLevel = nextLevel;
    }
    static void DeclareFields(eng::Fields<TestEndGame>&) {}
};

// Something on the joystick node to switch.
class TestJoystick : public eng::Component {
public:
    static void DeclareFields(eng::Fields<TestJoystick>&) {}
};

// The five flow controllers share the node "Flow", and GameRoot names that node in five fields,
// each of which takes the component of its own type. TestEndGame fills the end-of-level field
// because it derives from EndGame. "TapWindow" and "Swipe" start inactive.
inline const char* kMainScene = R"({"objects": [
  {"name": "Root", "components": [{"type": "GameRoot", "levelBuilder": "Flow", "levelStart": "Flow",
     "gameState": "Flow", "tutorial": "Flow", "endGameState": "Flow", "JoystickScript": "Joystick",
     "PickupTutorial": "Pointers", "PickupTutorialTemplate": "templates/Pointer", "PlayerHpBar": "HpBar"}]},
  {"name": "Flow", "components": [{"type": "LevelBuilder"},
     {"type": "LevelStart", "tapToStartWindow": "TapWindow", "HpBar": "HpBar"},
     {"type": "Game"}, {"type": "Tutorial", "swipeTutorial": "Swipe"}, {"type": "TestEndGame"}]},
  {"name": "TapWindow", "active": false},
  {"name": "HpBar"},
  {"name": "Swipe", "active": false, "components": [{"type": "SwipeTutorial", "Hand": "Swipe/Hand"}],
   "children": [{"name": "Hand", "components": [{"type": "UIRect", "anchoredPosition": [10, 0]}]}]},
  {"name": "Joystick", "components": [{"type": "TestJoystick"}]},
  {"name": "Pointers"}
]})";

class GameplayTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        static bool registered = [] {
            RegisterGameplayTypes();
            eng::SceneFiles::RegisterAssetKinds();
            eng::RegisterUIComponents();  // the swipe hint's hand is a UI rectangle
            eng::ComponentRegistry::Register<TestPlayer>("TestPlayer");
            eng::ComponentRegistry::Register<TestBoss>("TestBoss");
            eng::ComponentRegistry::Register<TestCrate>("TestCrate");
            eng::ComponentRegistry::Register<TestEndGame>("TestEndGame");
            eng::ComponentRegistry::Register<TestJoystick>("TestJoystick");
            return true;
        }();
        (void)registered;
        eng::Debug::SetEchoToStderr(false);
        Write("templates/Hero.json", R"({"name": "Hero", "components": [{"type": "TestPlayer"}]})");
        Write("templates/Boss.json", R"({"name": "Boss", "components": [{"type": "TestBoss", "UseOwnY": false,
              "LookAt": "Head"}], "children": [{"name": "Head", "position": [0, 3, 0]}]})");
        Write("templates/TallBoss.json", R"({"name": "TallBoss", "components": [{"type": "TestBoss",
              "UseOwnY": true}]})");
        Write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "TestCrate"}]})");
        Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Coin"}]})");
        Write("templates/Pointer.json", R"({"name": "Pointer"})");
        Write("templates/Puff.json", R"({"name": "Puff"})");
        Write("templates/Arena.json", R"({"name": "Arena", "components": [{"type": "Arena",
              "Points": ["Point 0", "Point 1"], "fog": true}],
              "children": [{"name": "Point 0", "position": [4, 1.5, 6]}, {"name": "Point 1", "position": [-4, 0, 0]}]})");
        Write("templates/BareArena.json", R"({"name": "BareArena", "components": [{"type": "Arena"}]})");
        Write("scenes/Main.json", kMainScene);
        Write("scenes/Menu.json", R"({"objects": []})");
        WriteLevels(levelCount);
        WriteGameSettings();
        Write("settings/DebugSettings.json",
              R"({"Enabled": true, "Level": 7, "Loop": true, "ExitToMenu": true})");

        // The run is fresh (no flow hooks, flags, settings or scene data from another test, an empty
        // in-memory save); it reads the folder written above. A test may set up again inside one run with
        // other files: settings are read afresh.
        GameSettings::Unload();
        DebugSettings::Unload();
        TestEndGame::nextLevel = false;
    }
    void TearDown() override { eng::Debug::SetSink(nullptr); }

    // Level i: 2 crates (the second a tutorial pickup with an id given by `crateId`), one coin.
    void WriteLevels(int count, int secondCrateId = 0) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string name = "L" + std::to_string(i);
            Write("levels/" + name + ".json",
                  R"({"Player": {"Position": [1, 0, -3], "Rotation": 90},
                      "InteractableObjects": [{"Position": [2, 0, -3], "IsActivated": true, "Id": 0},
                                              {"Position": [9, 0, 9], "IsTutorial": true, "Id": )" +
                      std::to_string(secondCrateId) + R"(}],
                      "PickableObjects": [{"Id": 0, "Position": [0, 1, 0]}],
                      "PlatformData": {"Template": "templates/Arena"},
                      "BossSettings": {"TemplateId": 0, "SpawnPosition": [0, 9, 0], "HP": 12},
                      "Reward": )" +
                      std::to_string(10 + i) + R"(, "PlayerHp": 5})");
            list += (i ? ", " : "") + std::string("\"levels/") + name + "\"";
        }
        Write("levels/Levels.json", "{\"Levels\": [" + list + "]}");
    }
    void WriteGameSettings(const std::string& bosses = R"(["templates/Boss", "templates/TallBoss"])") {
        Write("settings/GameSettings.json", R"({"LevelSettings": {"Current": "levels/Levels",
              "InteractableObjectTemplates": ["templates/Crate"], "PickableTemplates": ["templates/Coin"],
              "PlayerTemplate": "templates/Hero", "Bosses": )" +
                                                bosses + R"(, "ResurrectVfx": "templates/Puff"}})");
    }

    void Frames(int n) {
        // A fixed step keeps runs repeatable: 3 frames are 0.06 seconds of game time.
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Loads "Main" with this scene data and runs until the flow has settled in LevelStart.
    GameRoot& StartMain(std::shared_ptr<SceneDataBase> data) {
        // Set before the load because the flow looks for its data at start-up; with null it makes
        // its own.
        CrossScene::Instance().CurrentData = std::move(data);
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a reference.
        EXPECT_NE(engine.LoadScene("Main"), nullptr);
        // When the flow is held up, by consent or by a bad level, the returned root is in that
        // earlier state instead, so tests check it themselves.
        Frames(2);
        return GameRoot::Instance();
    }
    static std::shared_ptr<MainSceneData> Data(int level, bool exitToMenu, bool loop = false) {
        auto d = std::make_shared<MainSceneData>();
        d->CurrentLevel = level;
        d->ExitToMenuOnTheEnd = exitToMenu;
        d->LoopLevel = loop;
        return d;
    }
    static MainSceneData* CurrentMainData() {
        // Null both when there is no data and when the data is of another type.
        return dynamic_cast<MainSceneData*>(CrossScene::Instance().CurrentData.get());
    }
    // This and the next three dereference what the current root holds. A scene reload brings a new
    // root, so fetch them again instead of keeping old references.
    static LevelStart& Start() { return *GameRoot::Instance().levelStart; }
    // The cast is unchecked and is right only because the scene above places a TestEndGame. The
    // hero and boss casts rely on the fixture's templates in the same way.
    static TestEndGame& End() { return static_cast<TestEndGame&>(*GameRoot::Instance().endGameState); }
    static TestPlayer& Hero() { return static_cast<TestPlayer&>(*GameRoot::Instance().Player()); }
    static TestBoss& TheBoss() { return static_cast<TestBoss&>(*GameRoot::Instance().Boss()); }

    int levelCount = 3;
};

}  // namespace gameplay_test
