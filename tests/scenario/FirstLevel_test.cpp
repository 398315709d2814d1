// The shipped game from a fresh save, headless, driven by the same events a person makes: boot into
// the first level, tap to start, steer with the stick, leap with Space.

#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "player/Player.h"
#include "support/ScenarioTest.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

using eng::testinput::Simple;

class FirstLevelTest : public test_support::ScenarioTest {};

TEST_F(FirstLevelTest, BootTapSteerAndLeap) {
    ASSERT_NE(engine.LoadScene("Boot"), nullptr);
    Frames(30);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Main") << "a fresh save plays the first level";
    GameRoot& root = GameRoot::Instance();
    ASSERT_EQ(root.CurrentState(), GameRoot::States::LevelStart) << "waiting for the tap";
    auto* hero = dynamic_cast<Player*>(root.Player());
    ASSERT_NE(hero, nullptr);

    Send(Simple(eng::InputEvent::Type::PointerDown, 270, 480));
    Send(Simple(eng::InputEvent::Type::PointerUp, 270, 480));
    Frames(2);
    EXPECT_EQ(root.CurrentState(), GameRoot::States::Game) << "the tap starts the fight";

    const glm::vec3 before = hero->Position();
    Send(Simple(eng::InputEvent::Type::PointerDown, 270, 800));
    Send(Simple(eng::InputEvent::Type::PointerMove, 270, 700));  // stick pushed up: run toward the boss
    Frames(50);
    const glm::vec3 after = hero->Position();
    EXPECT_GT(after.z - before.z, 2.0f) << "a second of running forward covers ground";
    EXPECT_NEAR(after.y, before.y, 0.3f) << "the hero stays on the ground";
    Send(Simple(eng::InputEvent::Type::PointerUp, 270, 700));
    Frames(2);

    Send(eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::Space));
    Frames(2);
    EXPECT_EQ(hero->CurrentState(), Player::States::Jump) << "Space leaps on a desktop";

    // The camera follows the hero: after running it still has the hero in front of it.
    eng::Camera* camera = eng::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 toHero = hero->Position() - camera->transform().Position();
    EXPECT_GT(glm::dot(glm::normalize(toHero), camera->transform().Forward()), 0.7f);
}

}  // namespace
