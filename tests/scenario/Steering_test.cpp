// Steering on a shipped level while the boss walks its ring and the camera swings round behind the
// hero: a direction held keeps sending the hero the same way over the ground.

#include <cmath>

#include "../app/AppScenarioFixture.h"
#include "gameplay/PickableObject.h"
#include "platform/camera/Camera.h"
#include "player/Player.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

float YawOf(glm::vec3 v) {
    return glm::degrees(std::atan2(v.x, v.z));
}

float YawGap(float a, float b) {
    return std::abs(std::remainder(a - b, 360.0f));
}

class SteeringTest : public brawl::testing::AppScenarioTest {
protected:
    void Key(eng::InputEvent::Type type, eng::Key key) { Send(eng::testinput::KeyEvent(type, key)); }
    Player* StartTheFight(int level) {
        StartLevel(level);
        Tap(screen * 0.5f);
        Frames(2);
        EXPECT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
        return dynamic_cast<Player*>(GameRoot::Instance().Player());
    }
};

TEST_F(SteeringTest, AHeldDirectionKeepsItsWayOverTheGroundWhileTheCameraSwings) {
    struct Case {
        int level;
        eng::Key held;
    };
    const Case cases[] = {{1, eng::Key::D}, {1, eng::Key::A}, {6, eng::Key::D}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " key " + std::to_string(static_cast<int>(c.held)));
        Player* hero = StartTheFight(c.level);
        ASSERT_NE(hero, nullptr);
        // No pick-ups on the way: a weapon's offer would stop the world, and the camera with it.
        for (brawl::PickableObject* item : eng::FindObjectsOfType<brawl::PickableObject>())
            item->DestroyObject();
        Key(eng::InputEvent::Type::KeyDown, c.held);
        Frames(2);
        const float heading = YawOf(hero->transform().Forward());
        const float cameraAtStart = Player::CameraYaw();
        float cameraSwing = 0.0f, worstHeading = 0.0f, worstTrack = 0.0f;
        glm::vec3 last = hero->transform().Position();
        for (int i = 0; i < 100; ++i) {  // 2 s held
            Frames(1);
            cameraSwing = std::max(cameraSwing, YawGap(Player::CameraYaw(), cameraAtStart));
            const glm::vec3 at = hero->transform().Position();
            if (hero->CurrentState() == Player::States::Run) {
                worstHeading = std::max(worstHeading, YawGap(YawOf(hero->transform().Forward()), heading));
                const glm::vec3 step(at.x - last.x, 0.0f, at.z - last.z);
                // A free step (not pressed along a wall or a prop) goes the way the hero faces.
                if (glm::length(step) > 0.1f) worstTrack = std::max(worstTrack, YawGap(YawOf(step), heading));
            }
            last = at;
        }
        Key(eng::InputEvent::Type::KeyUp, c.held);
        EXPECT_GT(cameraSwing, 3.0f) << "the camera did swing while the key was held";
        EXPECT_LT(worstHeading, 0.5f) << "the hero kept the heading the hold began with";
        EXPECT_LT(worstTrack, 15.0f) << "and ran that way over the ground";
    }
}

// Taken up again, the stick steers by the camera as it is now.
TEST_F(SteeringTest, ANewHoldSteersByTheCameraAsItIsThen) {
    Player* hero = StartTheFight(1);
    ASSERT_NE(hero, nullptr);
    Key(eng::InputEvent::Type::KeyDown, eng::Key::D);
    Frames(60);
    Key(eng::InputEvent::Type::KeyUp, eng::Key::D);
    Frames(1);
    EXPECT_EQ(hero->SteeringYaw(), Player::CameraYaw()) << "nothing held: the camera's yaw";
    Key(eng::InputEvent::Type::KeyDown, eng::Key::W);
    Frames(1);
    const float yawThen = Player::CameraYaw();
    ASSERT_TRUE(hero->CurrentState() == Player::States::Run);
    EXPECT_LT(YawGap(YawOf(hero->transform().Forward()), yawThen), 0.5f)
        << "up on the stick is up on the screen";
    Key(eng::InputEvent::Type::KeyUp, eng::Key::W);
}

}  // namespace

namespace {

// Under TAP TO START the hero stands, whatever the stick or the keys say; the tap starts the fight and
// the stick with it.
TEST_F(SteeringTest, TheHeroDoesNotWalkBeforeTheTapToStart) {
    StartLevel(0);
    ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::LevelStart);
    auto* hero = dynamic_cast<Player*>(GameRoot::Instance().Player());
    ASSERT_NE(hero, nullptr);
    const glm::vec3 before = hero->transform().Position();
    Key(eng::InputEvent::Type::KeyDown, eng::Key::W);
    Frames(50);
    EXPECT_LT(glm::distance(hero->transform().Position(), before), 0.05f) << "a held key moves nobody";
    Key(eng::InputEvent::Type::KeyUp, eng::Key::W);
    Tap(screen * 0.5f);
    Frames(2);
    ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
    Key(eng::InputEvent::Type::KeyDown, eng::Key::W);
    Frames(25);
    Key(eng::InputEvent::Type::KeyUp, eng::Key::W);
    EXPECT_GT(glm::distance(hero->transform().Position(), before), 1.0f) << "after the tap he runs";
}

}  // namespace
