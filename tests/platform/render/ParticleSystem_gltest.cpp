// Particle effects as the render system draws them in a real window: blend modes, pictures by name and
// sprites that streak along their motion.
#include "platform/engine/Runtime.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/Environment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/window/Window.h"
#include "support/TestWindow.h"

namespace eng {
namespace {

constexpr int kSize = 160;

class ParticleSystemGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        ASSERT_TRUE(target.Open(kSize, kSize));
        window = target.window.get();
        renderer = target.renderer.get();
        render = std::make_unique<RenderSystem>(*renderer);
        // From here on engine.Frame drives the drawing. The engine then refers to the render
        // system, which is why TearDown removes it before destroying it.
        engine.AddSystem(*render);
        scene = &engine.CreateScene("Fx");
        GameObject* cam = scene->CreateObject("Camera");
        cam->AddComponent<Camera>()->fieldOfView = 60.0f;
        // The pose is kept in the fixture because Pixel projects with it; moving the camera
        // elsewhere without updating it would make tests sample the wrong spot.
        pose = CameraMath::LookAt({0, 0, -5}, {0, 0, 0});
        cam->transform().SetPositionAndRotation(pose.position, pose.rotation);
        auto* env = scene->CreateObject("Environment")->AddComponent<Environment>();
        // With the sky off and a black background, the colours read back come from the sprites
        // alone.
        env->sky.enabled = false;
        env->sky.clearColour = glm::vec4(0, 0, 0, 1);
    }
    void TearDown() override {
        // Torn down from user to used: scenes, the render system, the renderer it was built on,
        // then the window. TearDown also runs when opening the window failed in SetUp, and render
        // is still null then.
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        if (render) engine.RemoveSystem(*render);
        render.reset();
        target.renderer.reset();
        target.window.reset();
    }
    // Particles that stay where they are born, at the origin.
    ParticleSystem* Sprites(int count, glm::vec4 colour) {
        auto* p = scene->CreateObject("Effect")->AddComponent<ParticleSystem>();
        p->rateOverTime = 0.0f;
        p->speed = {0.0f, 0.0f};
        p->gravity = glm::vec3(0.0f);
        p->lifetime = {10.0f, 10.0f};
        p->size = {1.5f, 1.5f};
        p->shape = ParticleSystem::Shape::Point;
        p->colourOverLifetime = {{0.0f, colour}};
        // One burst at time 0 with a single cycle. The 10 s lifetime keeps its sprites on screen
        // for the whole test.
        p->bursts = {{0.0f, count, 1, 0.1f}};
        p->texture = "white_square";
        return p;
    }
    PixelBuffer Frame() {
        engine.Frame(0.02f);
        return renderer->ReadPixels();
    }
    glm::ivec2 Pixel(glm::vec3 world) const {
        // The 60 degrees must match the camera's fieldOfView from SetUp, or the projected pixel
        // drifts away from what was drawn.
        const glm::vec3 s =
            CameraMath::WorldToScreen(pose, CameraLens{60.0f, 0.3f, 500.0f}, {kSize, kSize}, world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    test_support::TestWindow target;
    Window* window = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<RenderSystem> render;
    // Declared ahead of engine, so it is constructed first and destroyed after it.
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Engine engine;
    Scene* scene = nullptr;
    Pose pose;
};

TEST_F(ParticleSystemGlTest, AdditiveSpritesAddUpWhileAlphaSpritesCoverEachOther) {
    struct Case {
        ParticleSystem::Blend blend;
        glm::ivec2 expected;  // red, green of two overlapping sprites of (0.4, 0.2, 0, 1) over black
    };
    // 0.4 and 0.2 are 102 and 51 out of 255. Additive blending doubles them to 204 and 102, while
    // with alpha 1 the upper sprite hides the lower one and the values stay single.
    for (Case c :
         {Case{ParticleSystem::Blend::Additive, {204, 102}}, Case{ParticleSystem::Blend::Alpha, {102, 51}}}) {
        SCOPED_TRACE(std::string(EnumName(c.blend)));
        ParticleSystem* p = Sprites(2, {0.4f, 0.2f, 0.0f, 1.0f});
        p->blend = c.blend;
        const PixelBuffer px = Frame();
        const glm::ivec2 at = Pixel({0, 0, 0});
        EXPECT_NEAR(px.At(at.x, at.y).x, c.expected.x, 3);
        EXPECT_NEAR(px.At(at.x, at.y).y, c.expected.y, 3);
        // Removed before the next case, whose sprites sit at the same point and would blend with
        // these.
        Destroy(&p->gameObject());
    }
}

TEST_F(ParticleSystemGlTest, PicturesComeByNameAndUnknownNamesFallBackToTheSoftDot) {
    ParticleSystem* p = Sprites(1, {1, 1, 1, 1});
    p->size = {3.0f, 3.0f};
    p->texture = "ring";  // a thin circle line with a faint inside
    PixelBuffer px = Frame();
    const glm::ivec2 centre = Pixel({0, 0, 0});
    const int ringRadius = Pixel({1.35f, 0, 0}).x - centre.x;  // 0.9 of the half size
    const int inside = px.At(centre.x, centre.y).x;
    // The line is thin and the projected radius is cut to whole pixels, so one side may just miss
    // it; the brighter of the two sides counts.
    const int onRing =
        std::max(px.At(centre.x + ringRadius, centre.y).x, px.At(centre.x - ringRadius, centre.y).x);
    EXPECT_LT(inside, 90);
    EXPECT_GT(onRing, 200);

    p->texture = "no_such_picture";
    // The same particle is still alive, so the new name shows in the next frame without playing
    // the effect again.
    px = Frame();
    EXPECT_GT(px.At(centre.x, centre.y).x, 200) << "the soft dot is brightest in the middle";
    EXPECT_LT(px.At(centre.x + ringRadius, centre.y).x, 90);
}

TEST_F(ParticleSystemGlTest, VelocityStretchStreaksSpritesAlongTheirMotion) {
    ParticleSystem* p = Sprites(1, {1, 1, 1, 1});
    p->size = {0.4f, 0.4f};
    p->speed = {4.0f, 4.0f};
    p->shape = ParticleSystem::Shape::Cone;
    p->angle = 0.0f;
    p->transform().SetLocalEulerAngles({0, 0, 90});  // launched sideways
    p->drag = 50.0f;                                 // stops it within a frame or two
    p->velocityStretch = 0.0f;
    auto extent = [](const PixelBuffer& px) {
        // The bounds start inverted, so the first bright pixel sets both. With no bright pixel the
        // result is negative: -1 - 160 + 1 = -160.
        glm::ivec2 lo(kSize), hi(-1);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (px.At(x, y).x > 128) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
        // Both ends are inclusive: columns 70 to 79 make 10.
        return hi - lo + glm::ivec2(1);
    };
    engine.Frame(0.02f);
    const glm::ivec2 square = extent(renderer->ReadPixels());
    EXPECT_NEAR(square.x, square.y, 2) << "no stretch: square";
    p->velocityStretch = 0.3f;
    p->drag = 0.0f;
    // Drag has taken the first particle's speed, and the stretch follows motion, so the effect is
    // played again without drag to get a sprite in flight.
    p->Play();
    const glm::ivec2 streak = extent(Frame());
    EXPECT_GT(streak.x, 2 * streak.y) << "streaks sideways, the way it flies";
}

}  // namespace
}  // namespace eng
