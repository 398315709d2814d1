/*
 * Checks that a press of G pushes a body along the world's z axis in a developer run, and that G
 * without developer mode, or D or A with it, leaves it still. Each case builds its own ball, sets
 * the mode, then queues key down and key up with a frame after each before the velocity is read.
 */
#include "debug/sv_gravity.h"

#include <gtest/gtest.h>

#include "gameplay/GameRoot.h"
#include "levelobjects/LevelObjectsFixture.h"
#include "platform/input/InputSystem.h"
#include "support/TestEvents.h"

namespace hud_test {
namespace {

using SvGravityTest = levelobjects_test::LevelObjectsTest;

TEST_F(SvGravityTest, GKeyKicksTheBodyForwardOnlyInDeveloperRuns) {
    struct Case {
        bool dev;
        eng::Key key;
        float expectedForwardSpeed;
    };
    const Case cases[] = {{true, eng::Key::G, 6.0f},
                          {false, eng::Key::G, 0.0f},
                          {true, eng::Key::D, 0.0f},
                          {true, eng::Key::A, 0.0f}};  // A steers: it never kicks
    for (const Case& c : cases) {
        eng::GameObject* ball = scene->CreateObject("Ball");
        ball->transform().SetEulerAngles({0, 90, 0});  // the kick is along the world's forward, not its own
        ball->AddComponent<eng::SphereCollider>();
        ball->AddComponent<eng::Rigidbody>()->SetUseGravity(false);
        auto* tester = ball->AddComponent<brawl::sv_gravity>();
        tester->force = 6.0f;
        // The tester finds the body by itself when added, so the Rigidbody has to be on the ball
        // first.
        ASSERT_EQ(tester->rigid.Get(), ball->GetComponent<eng::Rigidbody>());
        Frames(1);
        runtime.SetDeveloper(c.dev);  // the run's --dev
        runtime.input()->Queue(eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, c.key));
        Frames(1);
        runtime.input()->Queue(eng::testinput::KeyEvent(eng::InputEvent::Type::KeyUp, c.key));
        Frames(1);
        const glm::vec3 v = ball->GetComponent<eng::Rigidbody>()->Velocity();
        // A second kick while the key is down or on its release would give 12 instead of 6.
        EXPECT_NEAR(v.z, c.expectedForwardSpeed, 1e-3f) << "dev " << c.dev;
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        eng::Destroy(ball);
        Frames(1);
    }
}

}  // namespace
}  // namespace hud_test
