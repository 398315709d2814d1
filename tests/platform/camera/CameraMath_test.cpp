#include "platform/camera/CameraMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CameraMath, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        glm::vec3 forward, expectRight;
    };
    // Left-handed frame: facing -x, the right hand points along +z; facing -z it points along -x.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        Pose p{{}, CameraMath::LookRotation(c.forward)};
        ExpectNear(p.Forward(), c.forward);
        ExpectNear(p.Right(), c.expectRight);
        ExpectNear(p.Up(), {0, 1, 0});
    }
    // Straight up or down still gives a proper, orthonormal rotation.
    for (glm::vec3 f : {glm::vec3(0, 1, 0), glm::vec3(0, -3, 0)}) {
        Pose p{{}, CameraMath::LookRotation(f)};
        ExpectNear(p.Forward(), glm::normalize(f));
        EXPECT_NEAR(glm::dot(p.Up(), p.Forward()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(p.Right(), p.Up()), 0.0f, 1e-5f);
    }
    Pose none{{}, CameraMath::LookRotation(glm::vec3(0.0f))};
    ExpectNear(none.Forward(), {0, 0, 1});
}

TEST(CameraMath, WorldToViewportMatchesHandComputedValues) {
    CameraLens lens;
    lens.fieldOfView = 90.0f;  // tan(45) = 1: a point at depth d and height d sits on the top edge
    Pose cam = CameraMath::LookAt({0, 0, -10}, {0, 0, 0});
    struct Case {
        glm::vec3 world;
        float aspect;
        glm::vec3 expect;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, {0.5f, 0.5f, 10.0f}},    // straight ahead: the centre
        {{10, 10, 0}, 1.0f, {1.0f, 1.0f, 10.0f}},  // on the top-right corner
        {{5, 0, 0}, 1.0f, {0.75f, 0.5f, 10.0f}},
        {{10, -5, 0}, 2.0f, {0.75f, 0.25f, 10.0f}},  // wide viewport: x spans twice as far
        {{0, 0, -15}, 1.0f, {0.5f, 0.5f, -5.0f}},    // behind the camera: negative depth
    };
    for (const Case& c : cases)
        ExpectNear(CameraMath::WorldToViewport(cam, lens, c.aspect, c.world), c.expect);

    // Screen: origin top-left, y down, in screen units.
    glm::vec3 s = CameraMath::WorldToScreen(cam, lens, {200, 100}, {10, -5, 0});
    ExpectNear(s, {150.0f, 75.0f, 10.0f});
}

TEST(CameraMath, ViewProjectionAgreesWithViewport) {
    CameraLens lens;
    lens.fieldOfView = 50.0f;
    float aspect = 540.0f / 960.0f;
    Pose cam = CameraMath::LookAt({3, 6, -8}, {0, 0.5f, 1});
    glm::mat4 vp = CameraMath::ProjectionMatrix(lens, aspect) * CameraMath::ViewMatrix(cam);
    for (glm::vec3 w :
         {glm::vec3(0, 0, 0), glm::vec3(1, 2, 3), glm::vec3(-2, 0, 4), glm::vec3(0.5f, 1, -1)}) {
        glm::vec4 clip = vp * glm::vec4(w, 1.0f);
        ASSERT_GT(clip.w, 0.0f);
        glm::vec3 v = CameraMath::WorldToViewport(cam, lens, aspect, w);
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
        EXPECT_NEAR(clip.w, v.z, 1e-3f);  // GL's w is the eye depth
    }
    // Near and far planes land on the ends of GL's depth range.
    glm::vec4 nearClip = vp * glm::vec4(cam.position + cam.Forward() * lens.nearClip, 1.0f);
    glm::vec4 farClip = vp * glm::vec4(cam.position + cam.Forward() * lens.farClip, 1.0f);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-3f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
}

TEST(CameraMath, RaysRoundTripThroughTheViewport) {
    CameraLens lens;
    Pose cam = CameraMath::LookAt({2, 5, -6}, {0, 0, 0});
    float aspect = 0.5625f;
    for (glm::vec2 v : {glm::vec2(0.5f, 0.5f), glm::vec2(0.1f, 0.9f), glm::vec2(1.0f, 0.0f)}) {
        Ray ray = CameraMath::ViewportToRay(cam, lens, aspect, v);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        for (float t : {0.0f, 1.0f, 30.0f}) {
            glm::vec3 back = CameraMath::WorldToViewport(cam, lens, aspect, ray.At(t));
            EXPECT_NEAR(back.x, v.x, 1e-4f);
            EXPECT_NEAR(back.y, v.y, 1e-4f);
        }
        // The origin is on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam.position, cam.Forward()), lens.nearClip, 1e-4f);
    }
    // The centre ray runs along the camera's forward; the screen form flips y.
    ExpectNear(CameraMath::ViewportToRay(cam, lens, aspect, {0.5f, 0.5f}).direction, cam.Forward());
    Ray top = CameraMath::ScreenToRay(cam, lens, {540, 960}, {270, 0});
    ExpectNear(top.direction, CameraMath::ViewportToRay(cam, lens, aspect, {0.5f, 1.0f}).direction);
}

TEST(CameraMath, FieldOfViewConversions) {
    EXPECT_NEAR(CameraMath::HorizontalFieldOfView(90.0f, 1.0f), 90.0f, 1e-3f);
    // tan(30 deg) * 16/9 = 1.0264 -> 2 * atan = 91.49 deg
    EXPECT_NEAR(CameraMath::HorizontalFieldOfView(60.0f, 16.0f / 9.0f), 91.49f, 0.01f);
    for (float a : {0.5625f, 1.0f, 2.0f}) {
        EXPECT_NEAR(CameraMath::VerticalFieldOfView(CameraMath::HorizontalFieldOfView(40.0f, a), a), 40.0f,
                    1e-3f);
    }
}

}  // namespace
}  // namespace eng
