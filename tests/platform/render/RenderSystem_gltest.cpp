// The render system's GPU meshes and materials: one per distinct shape or material record (and its
// parameters), found again every frame for every drawn mesh.
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/engine/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "support/TestWindow.h"

namespace eng {
namespace {

// Checks that a render system hands back the same mesh or material handle for equal records and a
// different one for records that differ, and that a held frame waits for SubmitHeld. Each test
// gets a fresh 64x64 window, a render system built on that window's renderer, and an empty scene.
// The handle tests ask MeshFor and MaterialFor directly without drawing; the held-frame test runs
// OnRender and compares the renderer's statistics with the number of meshes it has added.
class RenderSystemGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(target.Open(64, 64));
        render = std::make_unique<RenderSystem>(*target.renderer);
        scene = &engine.CreateScene("Records");
    }
    // Takes things down in dependency order: the scenes go while the render system still exists,
    // the render system before the renderer it was built on, and the renderer before the window
    // that carries its GL context.
    void TearDown() override {
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        render.reset();
        target.renderer.reset();
        target.window.reset();
    }
    // Each call adds one more object to the scene. The material tests use that to get separate
    // components with equal records, the held-frame test to raise the mesh count by one.
    MeshRenderer* Renderer(const MaterialSettings& m) {
        auto* r = scene->CreateObject("Mesh")->AddComponent<MeshRenderer>();
        r->material = m;
        return r;
    }

    test_support::TestWindow target;
    std::unique_ptr<RenderSystem> render;
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // the run the engine draws in
    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(RenderSystemGlTest, EqualShapesShareAMeshAndEveryFieldTellsThemApart) {
    MeshShape base;
    base.kind = MeshShape::Kind::Cylinder;
    const MeshHandle mesh = render->MeshFor(base);
    ASSERT_TRUE(mesh.IsValid());
    // Asking with a copy shows that the match comes from the field values, not from the address of
    // the shape.
    EXPECT_EQ(render->MeshFor(MeshShape(base)), mesh);

    struct Change {
        const char* what;
        void (*apply)(MeshShape&);
    };
    // Each entry must move its field away from the value in base; with an equal value, the
    // EXPECT_NE below would compare a shape with itself.
    const Change changes[] = {
        {"kind", [](MeshShape& s) { s.kind = MeshShape::Kind::Cone; }},
        {"size", [](MeshShape& s) { s.size.z = 2.0f; }},
        {"radius", [](MeshShape& s) { s.radius = 0.6f; }},
        {"height", [](MeshShape& s) { s.height = 1.5f; }},
        {"minor radius", [](MeshShape& s) { s.minorRadius = 0.2f; }},
        {"corner radius", [](MeshShape& s) { s.cornerRadius = 0.2f; }},
        {"segments", [](MeshShape& s) { s.segments = 8; }},
        {"smooth", [](MeshShape& s) { s.smooth = false; }},
    };
    for (const Change& c : changes) {
        // Starts from base again, so each shape differs in exactly one field and a failure points
        // at that field.
        MeshShape other = base;
        c.apply(other);
        const MeshHandle made = render->MeshFor(other);
        EXPECT_NE(made, mesh) << c.what;
        EXPECT_EQ(render->MeshFor(other), made) << c.what << ", asked again";
    }
}

TEST_F(RenderSystemGlTest, EqualMaterialsWithEqualParametersShareAMaterial) {
    MaterialSettings red;
    red.colour = {0.9f, 0.1f, 0.1f, 1.0f};
    const MaterialHandle base = render->MaterialFor(*Renderer(red));
    ASSERT_TRUE(base.IsValid());
    EXPECT_EQ(render->MaterialFor(*Renderer(red)), base) << "another object, the same record";

    // Each of these two differs from red in one field, so a lookup that ignored emission or
    // transparency would return base.
    MaterialSettings glowing = red;
    glowing.emission = {0.2f, 0.0f, 0.0f};
    MaterialSettings see = red;
    see.transparent = true;
    const MaterialHandle emits = render->MaterialFor(*Renderer(glowing));
    const MaterialHandle blends = render->MaterialFor(*Renderer(see));
    EXPECT_NE(emits, base);
    EXPECT_NE(blends, base);
    EXPECT_NE(blends, emits);

    // Parameters make a material of their own, shared by renderers with the same ones.
    MeshRenderer* grey = Renderer(red);
    grey->SetFloat("uGrayscale", 1.0f);
    const MaterialHandle greyed = render->MaterialFor(*grey);
    EXPECT_NE(greyed, base);
    MeshRenderer* alsoGrey = Renderer(red);
    alsoGrey->SetFloat("uGrayscale", 1.0f);
    EXPECT_EQ(render->MaterialFor(*alsoGrey), greyed);
    // Changes a component that has already been looked up: the lookup has to follow its present
    // parameters, not the material it found before.
    alsoGrey->SetFloat("uGrayscale", 0.5f);
    EXPECT_NE(render->MaterialFor(*alsoGrey), greyed);
    EXPECT_EQ(render->MaterialFor(*Renderer(red)), base) << "no parameters: the first material";

    // A record holding a NaN (a bug elsewhere) still finds its material, rather than making one a frame.
    MaterialSettings broken = red;
    // NaN is unequal to itself, so a lookup comparing the colours with a plain == would miss its
    // own entry on each call.
    broken.colour.x = std::numeric_limits<float>::quiet_NaN();
    MeshRenderer* odd = Renderer(broken);
    const MaterialHandle once = render->MaterialFor(*odd);
    EXPECT_EQ(render->MaterialFor(*odd), once);
}

// A held frame reaches the renderer only at SubmitHeld; the start-up warm-up draws into the window's back
// buffer between frames, so its frames are never held.
TEST_F(RenderSystemGlTest, AHeldFrameIsSubmittedOnlyWhenAskedAndWarmUpFramesAreNot) {
    render->HoldSubmit(true);
    int meshes = 0;
    int warmUpFrames = 0;
    bool held = false;
    // One mesh is added per frame, so each frame has its own count. A submitted frame reports all
    // the meshes; a held one leaves the previous count, for example 3 when 4 exist. The limit of
    // 20 ends the loop if holding never starts.
    for (int frame = 0; frame < 20 && !held; ++frame) {
        Renderer(MaterialSettings{});
        ++meshes;
        render->OnRender(FrameTime{});
        held = target.renderer->LastFrameStats().meshInstances != meshes;
        if (!held) ++warmUpFrames;
    }
    ASSERT_TRUE(held) << "frames are held once the warm-up is over";
    EXPECT_GE(warmUpFrames, 3) << "the warm-up's frames went straight to the renderer";
    EXPECT_EQ(target.renderer->LastFrameStats().meshInstances, meshes - 1) << "still the frame before";
    EXPECT_EQ(render->FramesSubmitted(), meshes - 1);
    render->SubmitHeld();
    EXPECT_EQ(target.renderer->LastFrameStats().meshInstances, meshes);
    EXPECT_EQ(render->FramesSubmitted(), meshes);
    render->SubmitHeld();  // nothing held: nothing happens
    EXPECT_EQ(target.renderer->LastFrameStats().meshInstances, meshes);

    // With holding off again, OnRender alone must bring the new mesh into the statistics.
    render->HoldSubmit(false);
    Renderer(MaterialSettings{});
    render->OnRender(FrameTime{});
    EXPECT_EQ(target.renderer->LastFrameStats().meshInstances, meshes + 1);
}

}  // namespace
}  // namespace eng
