// The game's camera control: the screen-shape field-of-view rule and the hero/boss hand-off.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
#include "platform/camera/CameraShake.h"
#include "platform/engine/Runtime.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace brawl;

TEST(VertMinusCameraFOVTest, KeepsTheDesignHorizontalFieldOfView) {
    // Half of 60 degrees is 30, and tan(30) * 1280/720 = 1.0264; its arc tangent, 45.745 degrees,
    // doubles to the 91.49 checked next. The result is in radians, hence the conversion.
    const float h = VertMinusCameraFOV::HorizontalRadians(60.0f, 1280.0f, 720.0f);
    EXPECT_NEAR(glm::degrees(h), 91.49f, 0.01f);
    struct Case {
        float width, height, vertical;
    };
    // The way back divides that 1.0264 by the new aspect ratio: 2340x1080 gives 1.0264 / 2.1667 =
    // 0.4737, so 50.70 degrees, and 1080x1920 gives 1.8247, so 122.55.
    for (const Case& c : {Case{1920, 1080, 60.0f}, Case{2340, 1080, 50.70f}, Case{1080, 1920, 122.55f}}) {
        EXPECT_NEAR(VertMinusCameraFOV::VerticalFor(h, c.width, c.height), c.vertical, 0.01f)
            << c.width << "x" << c.height;
    }
}

TEST(VertMinusCameraFOVTest, LeavesTheDesignScreenAloneAndAdjustsOthers) {
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Test");
    auto* camera = scene.CreateObject("Camera")->AddComponent<eng::Camera>();
    // 42 tells "left alone" from "recomputed": the design screen must keep it, while the wide
    // screen must get the 50.70 that follows from 60 degrees at 1280x720, not the 35 or so that 42
    // would lead to.
    camera->fieldOfView = 42.0f;
    auto* fov = scene.CreateObject("Fov")->AddComponent<VertMinusCameraFOV>();
    fov->camera = camera;
    eng::Canvas::SetScreenSize({1280, 720});
    engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 42.0f) << "the design screen keeps the scene's value";
    eng::Canvas::SetScreenSize({2340, 1080});
    engine.Frame(0.02f);
    EXPECT_NEAR(camera->fieldOfView, 50.70f, 0.01f);
    // The screen size is set through a static call, not on this test's engine, so the test ends on
    // 1080x1920 instead of leaving its wide size set.
    eng::Canvas::SetScreenSize({1080, 1920});
}

// Our portrait layout: taller phones get a wider vertical view to keep the width; wider screens never
// zoom in past the design's vertical view (in landscape the hero at the bottom would drop out of it).
TEST(VertMinusCameraFOVTest, APortraitDesignKeepsItsVerticalViewOnWiderScreens) {
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Test");
    auto* camera = scene.CreateObject("Camera")->AddComponent<eng::Camera>();
    camera->fieldOfView = 58.0f;
    auto* fov = scene.CreateObject("Fov")->AddComponent<VertMinusCameraFOV>();
    fov->camera = camera;
    fov->designTimeVerticalFieldOfView = 58.0f;
    fov->designTimeWidth = 540;
    fov->designTimeHeight = 960;
    // Here tan(29) * 540/960 = 0.3118 is the half-width to keep.
    const float h = VertMinusCameraFOV::HorizontalRadians(58.0f, 540.0f, 960.0f);
    struct Case {
        glm::vec2 screen;
        float vertical;
    };
    // At 540x1260 the kept width needs 0.3118 / 0.4286 = 0.7275, about 72.1 degrees. The same rule
    // would narrow the view to about 45.1 on 768x1024 and 19.9 on 960x540, so the rows expecting
    // 58 pin the lower limit.
    const Case cases[] = {
        {{540, 1260}, VertMinusCameraFOV::VerticalFor(h, 540, 1260)},  // 9:21: wider than 58
        {{768, 1024}, 58.0f},                                          // a portrait tablet
        {{960, 540}, 58.0f},                                           // landscape
    };
    for (const Case& c : cases) {
        eng::Canvas::SetScreenSize(c.screen);
        engine.Frame(0.02f);
        EXPECT_NEAR(camera->fieldOfView, c.vertical, 0.01f) << c.screen.x << "x" << c.screen.y;
    }
    // The first row takes its expected value from the function under test, so this makes sure the
    // row really asks for a wider view than the design's.
    EXPECT_GT(VertMinusCameraFOV::VerticalFor(h, 540, 1260), 58.0f);
    eng::Canvas::SetScreenSize({1080, 1920});
}

TEST(CinemaControllerTest, FramesHeroAndBossAndMirrorsTheHeroTowardTheBoss) {
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Test");
    auto* cinema = scene.CreateObject("Cinema")->AddComponent<CinemaController>();
    cinema->followCamera = scene.CreateObject("Follow")->AddComponent<eng::VirtualCamera>();
    cinema->group = scene.CreateObject("Group")->AddComponent<eng::TargetGroup>();
    cinema->playerPos = &scene.CreateObject("PlayerPos")->transform();
    eng::Transform& hero = scene.CreateObject("Hero")->transform();
    eng::Transform& boss = scene.CreateObject("Boss")->transform();
    hero.SetPosition({2, 0, 0});
    boss.SetPosition({2, 4, 10});
    // Group membership and the look-at target are in place as soon as this call returns; the
    // player position is checked after a frame has run.
    cinema->FollowPlayer(hero, boss);
    EXPECT_TRUE(cinema->group->HasMember(hero));
    EXPECT_TRUE(cinema->group->HasMember(boss));
    EXPECT_EQ(cinema->followCamera->lookAt.Get(), &boss);
    engine.Frame(0.02f);
    EXPECT_EQ(cinema->playerPos->Position(), glm::vec3(2, 0, 0));
    // From (2, 0, 0) to (2, 4, 10) the raw direction would tilt up with y near 0.37. With the
    // boss's height dropped it is (0, 0, 10), which normalizes to (0, 0, 1).
    const glm::vec3 forward = cinema->playerPos->Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-5) << "the boss is looked at from height 0";
    EXPECT_NEAR(forward.z, 1.0f, 1e-5);
}

TEST(CameraControllerTest, ShakeRunsOnTheParentInUnscaledTimeAndSettles) {
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* rig = scene.CreateObject("Rig");
    auto* shake = rig->AddComponent<eng::CameraShake>();
    // The camera is a child of the rig, so the controller has to reach a shake component that sits
    // on its parent and not on its own object.
    eng::GameObject* cam = scene.CreateObject("Camera", &rig->transform());
    auto* controller = cam->AddComponent<CameraController>();
    engine.Frame(0.02f);
    eng::Time::SetTimeScale(0.0f);  // a paused game still shakes
    // The second call comes while the first shake is still pending, and the shake must still come
    // to an end afterwards.
    controller->Shake();
    controller->Shake();
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_TRUE(shake->IsShaking());
    // Two frames make 0.04 s, still shaking; these forty add 0.8 s, by which time it must have
    // settled although scaled time stands still.
    for (int i = 0; i < 40; ++i) engine.Frame(0.02f);
    EXPECT_FALSE(shake->IsShaking());
    // The time scale is static state, so it goes back to 1 for whatever runs next.
    eng::Time::SetTimeScale(1.0f);
}

}  // namespace
