// Following, aiming, damping and lost targets of a virtual camera, seen through the brain on a real camera.

#include <cmath>

#include "platform/camera/TargetGroup.h"
#include "platform/camera/VcamTestSupport.h"

namespace {

using eng::VirtualCamera;
using vcamtest::AngleBetween;
using vcamtest::ExpectNear;

class VirtualCameraTest : public vcamtest::VcamTest {
protected:
    // Cases here build and drop cameras one after another: cut between them so no blend colours the next.
    VirtualCameraTest() { brain->defaultBlendTime = 0.0f; }
};

TEST_F(VirtualCameraTest, FollowOffsetIsExactWithoutDampingInEachSpace) {
    struct Case {
        VirtualCamera::FollowSpace space;
        glm::vec3 targetEuler;
        glm::vec3 expectedOffset;  // by hand: yaw 90 turns local +z into world +x
    };
    const Case cases[] = {
        {VirtualCamera::FollowSpace::World, {0, 90, 0}, {0, 5, -10}},
        {VirtualCamera::FollowSpace::TargetLocal, {0, 90, 0}, {-10, 5, 0}},
        {VirtualCamera::FollowSpace::TargetYaw, {30, 90, 0}, {-10, 5, 0}},
        {VirtualCamera::FollowSpace::TargetLocal, {0, 180, 0}, {0, 5, 10}},
    };
    for (const Case& c : cases) {
        eng::Transform& target = Node("target", {1, 0, 2}, c.targetEuler);
        VirtualCamera& v = Vcam("follow", 10);
        v.follow = &target;
        v.followSpace = c.space;
        v.positionDamping = 0.0f;
        for (int i = 0; i < 5; ++i) {
            target.SetPosition(target.Position() + glm::vec3(0.7f, 0.0f, -0.3f));
            Frames(1);
            ExpectNear(View().position, target.Position() + c.expectedOffset, 1e-4f,
                       "space " + std::string(eng::EnumName(c.space)));
        }
        eng::Destroy(&target.gameObject());
        eng::Destroy(&v.gameObject());
        Frames(1);
    }
}

TEST_F(VirtualCameraTest, PositionDampingClosesTheStatedShareAtAnyFrameRate) {
    // 0.5 s of damping closes 99% of a jump in 0.5 s and 90% in 0.25 s, whatever the frame time.
    for (float dt : {0.01f, 0.025f, 0.05f}) {
        eng::Transform& target = Node("target");
        VirtualCamera& v = Vcam("follow", 10);
        v.follow = &target;
        v.followOffset = {0, 0, -10};
        v.positionDamping = 0.5f;
        Frames(3, dt);
        ExpectNear(View().position, {0, 0, -10}, 1e-5f, "a camera that just went live starts on its target");

        target.SetPosition({10, 0, 0});
        float lastGap = 10.0f;
        const int quarter = static_cast<int>(std::lround(0.25f / dt));
        for (int i = 0; i < quarter; ++i) {
            Frames(1, dt);
            const float gap = glm::length(target.Position() + v.followOffset - View().position);
            EXPECT_LT(gap, lastGap) << "closes in every frame";
            lastGap = gap;
        }
        EXPECT_NEAR(lastGap, 1.0f, 2e-3f) << "dt " << dt;
        Frames(quarter, dt);
        EXPECT_NEAR(glm::length(target.Position() + v.followOffset - View().position), 0.1f, 1e-3f) << dt;
        target.SetPosition({-40, 0, 0});  // a teleport: the game asks for a jump, not a long glide
        v.Snap();
        Frames(1, dt);
        ExpectNear(View().position, target.Position() + v.followOffset, 1e-5f, "snapped");
        eng::Destroy(&target.gameObject());
        eng::Destroy(&v.gameObject());
        Frames(1, dt);
    }
}

TEST_F(VirtualCameraTest, LookAtAimsTheForwardAtTheTargetEvenWhileThePositionLags) {
    eng::Transform& player = Node("player");
    eng::Transform& boss = Node("boss", {0, 0, 12});
    VirtualCamera& v = Vcam("follow", 10);
    v.follow = &player;
    v.positionDamping = 0.4f;
    v.lookAt = &boss;
    v.lookAtOffset = {0, 2, 0};
    for (int i = 0; i < 40; ++i) {
        player.SetPosition({std::sin(i * 0.2f) * 6.0f, 0.0f, i * 0.1f});
        boss.SetPosition({std::cos(i * 0.1f) * 4.0f, 0.0f, 12.0f});
        Frames(1);
        const eng::Pose view = View();
        ExpectNear(view.Forward(), glm::normalize(boss.Position() + v.lookAtOffset - view.position), 1e-4f);
        EXPECT_GT(view.Up().y, 0.0f) << "stays upright";
    }
}

TEST_F(VirtualCameraTest, AimDampingTurnsTowardsANewTargetAtTheStatedRate) {
    eng::Transform& target = Node("target", {0, 0, 10});
    VirtualCamera& v = Vcam("fixed", 10);
    v.lookAt = &target;
    v.aimDamping = 0.5f;
    Frames(2);
    target.SetPosition({10, 0, 0});  // a 90 degree turn
    Frames(25);
    const glm::quat wanted = eng::CameraMath::LookRotation(target.Position() - View().position);
    EXPECT_NEAR(AngleBetween(View().rotation, wanted), 0.9f, 0.02f) << "1% of 90 degrees left after 0.5 s";
}

// A target stepping round the camera: the heading holds inside the dead zone, follows beyond it only by
// what exceeds it, and never turns faster than the turn speed; the pitch still aims at the target.
TEST_F(VirtualCameraTest, TheHeadingHoldsInsideTheDeadZoneAndTurnsAtMostAtTheTurnSpeed) {
    struct Case {
        float deadZone, turnSpeed;  // degrees, degrees a second
        float targetYaw;            // degrees the target steps round the camera at once
        float headingAfterOne;      // degrees of heading one frame (0.02 s) later
        float headingAfterMany;     // and after a second
    };
    const Case cases[] = {
        {10.0f, 0.0f, 8.0f, 0.0f, 0.0f},     // inside the dead zone: the view keeps still
        {10.0f, 0.0f, 30.0f, 20.0f, 20.0f},  // beyond it: only the excess is turned
        {0.0f, 50.0f, 30.0f, 1.0f, 30.0f},   // bounded: 50 deg/s, 1 degree a frame, then there
        {5.0f, 100.0f, -60.0f, -2.0f, -55.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deadZone) + " " + std::to_string(c.turnSpeed) + " " +
                     std::to_string(c.targetYaw));
        eng::Transform& target = Node("target", {0, 0, 10});
        VirtualCamera& v = Vcam("gentle", 10);
        v.lookAt = &target;
        v.aimDeadZone = c.deadZone;
        v.maxTurnSpeed = c.turnSpeed;
        Frames(2);
        const float yaw = glm::radians(c.targetYaw);
        target.SetPosition({std::sin(yaw) * 10.0f, 3.0f, std::cos(yaw) * 10.0f});
        const auto heading = [&] {
            const glm::vec3 f = View().Forward();
            return glm::degrees(std::atan2(f.x, f.z));
        };
        Frames(1);
        EXPECT_NEAR(heading(), c.headingAfterOne, 0.01f);
        Frames(50);
        EXPECT_NEAR(heading(), c.headingAfterMany, 0.01f);
        const glm::vec3 f = View().Forward();
        EXPECT_NEAR(f.y, std::sin(std::atan2(3.0f, 10.0f)), 1e-3f) << "the pitch aims at the target";
        v.gameObject().SetActive(false);
    }
}

TEST_F(VirtualCameraTest, WithoutTargetsTheCameraStandsWhereItsNodeIs) {
    VirtualCamera& v = Vcam("static", 10, {3, 4, 5}, {10, 20, 0});
    v.fieldOfView = 45.0f;
    Frames(1);
    ExpectNear(View().position, {3, 4, 5});
    EXPECT_LT(AngleBetween(View().rotation, v.transform().Rotation()), 0.01f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    v.transform().SetPosition({-2, 1, 0});  // a scripted camera moved by the game
    Frames(1);
    ExpectNear(View().position, {-2, 1, 0});
}

TEST_F(VirtualCameraTest, DestroyedTargetsLeaveTheCameraHoldingItsLastPose) {
    struct Case {
        bool loseFollow, loseLookAt, throughGroup;
    };
    const Case cases[] = {
        {true, false, false}, {false, true, false}, {true, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        eng::Transform& player = Node("player");
        eng::Transform& boss = Node("boss", {0, 0, 10});
        eng::Transform& groupNode = Node("group");
        auto* group = groupNode.gameObject().AddComponent<eng::TargetGroup>();
        group->AddMember(player);
        group->AddMember(boss);
        VirtualCamera& v = Vcam("follow", 10);
        v.positionDamping = 0.3f;
        v.aimDamping = 0.2f;
        v.follow = c.throughGroup ? &groupNode : &player;
        v.lookAt = c.throughGroup ? &groupNode : &boss;
        for (int i = 0; i < 10; ++i) {
            player.SetPosition({i * 0.5f, 0.0f, 0.0f});
            boss.SetPosition({0.0f, 0.0f, 10.0f + i});
            Frames(1);
        }
        if (c.loseFollow) eng::Destroy(&player.gameObject());
        if (c.loseLookAt) eng::Destroy(&boss.gameObject());
        Frames(1);  // the destroy lands at the end of this frame
        const eng::Pose held = View();
        for (int i = 0; i < 20; ++i) {
            if (!c.loseFollow) player.SetPosition(player.Position() + glm::vec3(0.5f, 0.0f, 0.0f));
            if (!c.loseLookAt) boss.SetPosition(boss.Position() + glm::vec3(0.3f, 0.0f, 0.0f));
            Frames(1);
        }
        const std::string label =
            std::to_string(c.loseFollow) + std::to_string(c.loseLookAt) + std::to_string(c.throughGroup);
        if (c.loseFollow) {
            EXPECT_TRUE(!v.follow || c.throughGroup) << "the Ref reads empty";
            ExpectNear(View().position, held.position, 1e-5f, "position held " + label);
        } else {
            EXPECT_GT(glm::length(View().position - held.position), 1.0f) << "still following " << label;
        }
        if (c.loseLookAt && (c.loseFollow || !c.throughGroup)) {
            EXPECT_LT(AngleBetween(View().rotation, held.rotation), 1e-3f) << "aim held " << label;
        } else {
            EXPECT_GT(AngleBetween(View().rotation, held.rotation), 1.0f) << "still aiming " << label;
        }
        for (eng::GameObject* o : {&groupNode.gameObject(), &v.gameObject()}) eng::Destroy(o);
        if (!c.loseFollow) eng::Destroy(&player.gameObject());
        if (!c.loseLookAt) eng::Destroy(&boss.gameObject());
        Frames(1);
    }
}

}  // namespace
