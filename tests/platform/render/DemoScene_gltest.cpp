// A small scene in the game's look (flat-shaded primitives on a ground plane, gradient sky, soft sun,
// blob shadows, a bit of UI), rendered at the game's portrait size. The picture is kept in the test build
// folder for people to look at; the checks make sure the look's ingredients are really there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Random.h"
#include "platform/camera/CameraMath.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "support/TestWindow.h"

namespace eng {
namespace {

glm::mat4 Place(glm::vec3 p, glm::vec3 scale = glm::vec3(1.0f), float yawDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

int Luma(glm::u8vec4 p) {
    return (p.x * 299 + p.y * 587 + p.z * 114) / 1000;
}

TEST(DemoScene, PrimitivesOnGroundWithSkyAndBlobShadows) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    test_support::TestWindow target;
    ASSERT_TRUE(target.Open());
    Renderer* r = target.renderer.get();
    glm::vec2 screen = target.ScreenSize();

    using Shading = MeshBuilder::Shading;
    MeshHandle ground = r->CreateMesh(MeshBuilder::Plane({200, 200}, 1));
    MeshHandle box = r->CreateMesh(MeshBuilder::RoundedBox({1, 1, 1}, 0.12f, 2));
    MeshHandle sphere = r->CreateMesh(MeshBuilder::Sphere(0.5f, 14, 9, Shading::Flat));
    MeshHandle capsule = r->CreateMesh(MeshBuilder::Capsule(0.35f, 1.4f, 12, 4));
    MeshHandle cone = r->CreateMesh(MeshBuilder::Cone(0.45f, 1.1f, 10, Shading::Flat));
    MeshHandle cylinder = r->CreateMesh(MeshBuilder::Cylinder(0.4f, 0.8f, 12, Shading::Flat));
    MeshHandle torus = r->CreateMesh(MeshBuilder::Torus(0.45f, 0.15f, 18, 8, Shading::Flat));

    auto material = [&](glm::vec3 colour, MaterialDesc::Shading shading = MaterialDesc::Shading::Flat) {
        MaterialDesc d;
        d.colour = glm::vec4(colour, 1.0f);
        d.shading = shading;
        return r->CreateMaterial(d);
    };
    MaterialHandle grass = material({0.42f, 0.72f, 0.36f});
    MaterialHandle red = material({0.95f, 0.30f, 0.28f});
    MaterialHandle yellow = material({1.00f, 0.80f, 0.25f});
    MaterialHandle blue = material({0.30f, 0.55f, 0.95f}, MaterialDesc::Shading::Smooth);
    MaterialHandle purple = material({0.65f, 0.45f, 0.90f});
    MaterialHandle orange = material({1.00f, 0.55f, 0.20f});
    MaterialHandle greyed = r->CloneMaterial(red);
    r->SetFloat(greyed, "_GrayscaleAmount", 1.0f);

    SceneLook look;
    look.fog.enabled = true;
    look.fog.colour = look.sky.horizon;
    look.fog.startDistance = 18.0f;
    look.fog.endDistance = 45.0f;
    Pose cam = CameraMath::LookAt({0.0f, 6.0f, -9.5f}, {0.0f, 0.5f, 2.0f});
    CameraLens lens;
    lens.fieldOfView = 50.0f;
    float aspect = screen.x / screen.y;

    r->BeginFrame(CameraMath::ViewMatrix(cam), CameraMath::ProjectionMatrix(lens, aspect), cam.position,
                  look);
    r->DrawMesh(ground, grass, glm::mat4(1.0f));
    struct Prop {
        MeshHandle mesh;
        MaterialHandle material;
        glm::vec3 position;
        float shadowRadius;
        float yaw;
    };
    const Prop props[] = {
        {box, red, {-1.6f, 0.5f, 0.5f}, 0.8f, 25.0f},
        {capsule, blue, {0.0f, 0.7f, 0.0f}, 0.6f, 0.0f},
        {sphere, yellow, {1.6f, 1.2f, 0.6f}, 0.5f, 0.0f},
        {cone, purple, {-0.9f, 0.55f, 2.6f}, 0.55f, 0.0f},
        {cylinder, orange, {1.2f, 0.4f, 3.0f}, 0.55f, 0.0f},
        {torus, yellow, {0.2f, 0.15f, 5.0f}, 0.6f, 0.0f},
        {box, greyed, {3.0f, 0.5f, 6.5f}, 0.8f, -15.0f},
    };
    for (const Prop& p : props) {
        r->DrawMesh(p.mesh, p.material, Place(p.position, glm::vec3(1.0f), p.yaw));
        r->DrawBlobShadow(p.position, p.shadowRadius);
    }
    // A puff of sparks over the ball, half a second into its life.
    Random::Seed(3);
    ParticleEmitterSettings sparks;
    sparks.burstCount = 40;
    sparks.speedMin = 1.5f;
    sparks.speedMax = 3.0f;
    sparks.spreadAngle = 50.0f;
    sparks.sizeStart = 0.25f;
    sparks.sizeEnd = 0.05f;
    sparks.colourStart = {1.0f, 0.9f, 0.4f, 1.0f};
    sparks.colourEnd = {1.0f, 0.5f, 0.2f, 0.0f};
    ParticleEmitter puff(sparks);
    puff.SetPosition({1.6f, 1.7f, 0.6f});
    puff.Play();
    for (int i = 0; i < 10; ++i) puff.Update(0.03f);
    std::vector<Billboard> sprites;
    puff.AppendBillboards(sprites);
    r->DrawBillboards(sprites, {}, Renderer::SpriteBlend::Additive);
    // UI: a translucent panel with a bar, as a HUD would draw.
    Renderer::UIQuad panel;
    panel.rect = {20, 20, screen.x - 40, 56};
    panel.colour = {0.1f, 0.15f, 0.3f, 0.45f};
    r->DrawUIQuad(panel);
    Renderer::UIQuad bar;
    bar.rect = {32, 36, (screen.x - 64) * 0.7f, 24};
    bar.colour = {1.0f, 0.35f, 0.3f, 1.0f};
    r->DrawUIQuad(bar);
    r->EndFrame();

    std::filesystem::path shot = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "demo_scene.png";
    ASSERT_TRUE(r->SaveScreenshotPng(shot.string()));
    PixelBuffer p = r->ReadPixels();
    ASSERT_EQ(p.width, static_cast<int>(screen.x));

    auto pixel = [&](glm::vec3 world) {
        glm::vec3 s = CameraMath::WorldToScreen(cam, lens, screen, world);
        return p.At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // Sky at the top, bluer than the horizon; the UI bar over everything.
    EXPECT_GT(p.At(270, 100).z, p.At(270, 100).x + 20);
    EXPECT_GT(p.At(40, 48).x, 200);
    // The floating ball's shadow lies in the open, darker than the grass around it.
    EXPECT_LT(Luma(pixel({1.6f, 0.0f, 0.6f})) + 12, Luma(pixel({1.6f, 0.0f, -1.0f})));
    // The capsule stands on the ground: its shadow shows as a dark rim in front of its foot.
    EXPECT_LT(Luma(pixel({0.0f, 0.0f, -0.42f})) + 12, Luma(pixel({0.0f, 0.0f, -1.5f})));
    // The sun (from above, slightly from the camera's left) lights the top of the red box more than its side.
    EXPECT_GT(Luma(pixel({-1.6f, 1.0f, 0.5f})), Luma(pixel({-1.6f, 0.5f, 0.0f})) - 5);
    // The far greyed box is grey.
    glm::u8vec4 g = pixel({3.0f, 1.0f, 6.5f});
    EXPECT_LE(std::abs(g.x - g.z), 6);
}

}  // namespace
}  // namespace eng
