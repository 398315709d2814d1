// The renderer in a real window (Mesa's software GL under Xvfb): each check draws a tiny scene and reads
// back the resolved pixels. Colours are compared with tolerances, since llvmpipe output moves between
// releases.
#include "platform/engine/Runtime.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/base/CheckedFile.h"
#include "platform/base/Log.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/window/Window.h"
#include "support/AssetFolder.h"

namespace eng {
namespace {

// The tests hard-code pixel positions and UI rectangles against this portrait size: {0, 0, 90,
// 160} is the whole window and (45, 80) its middle. Changing either number means reworking those
// checks.
constexpr int kWidth = 90;
constexpr int kHeight = 160;

glm::ivec3 Rgb(glm::u8vec4 p) {
    return {p.x, p.y, p.z};
}

// Whether every channel of `actual` is within `tolerance` of `expected` (0..255).
::testing::AssertionResult Near(glm::u8vec4 actual, glm::vec3 expected, int tolerance) {
    // Clamped before scaling, so an expected colour above 1 is compared as 255. A value of 0.5
    // scales to 127.5 and rounds to 128.
    glm::ivec3 e(glm::round(glm::clamp(expected, 0.0f, 1.0f) * 255.0f));
    glm::ivec3 a = Rgb(actual);
    // Alpha is not compared. A check that cares about it reads the pixel's w itself.
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - e[c]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << a.x << ", " << a.y << ", " << a.z << ") expected (" << e.x << ", " << e.y
                   << ", " << e.z << ") +- " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// A loose test for lit red, whose exact shade depends on the light and the face's angle. The usual
// red material (0.9, 0.1, 0.1) is (230, 26, 26) before lighting, so red may drop to 141 and the
// others may rise to 89.
bool IsReddish(glm::u8vec4 p) {
    return p.x > 140 && p.y < 90 && p.z < 90;
}

// One scene's camera.
struct Shot {
    // The camera stands at negative z and looks towards positive z, so a larger z is farther away
    // in scenes that keep this pose.
    Pose pose = CameraMath::LookAt({0.0f, 1.5f, -6.0f}, {0.0f, 0.5f, 0.0f});
    CameraLens lens;
    // The cast makes the division floating: 90 / 160 gives 0.5625, where integer division would
    // give 0. A shot for a target of another shape must set its own aspect.
    float aspect = static_cast<float>(kWidth) / kHeight;

    glm::mat4 View() const { return CameraMath::ViewMatrix(pose); }
    glm::mat4 Projection() const { return CameraMath::ProjectionMatrix(lens, aspect); }
};

// The screen pixel under a world point.
glm::ivec2 PixelOf(const Shot& shot, glm::vec3 world) {
    // Uses the test window's size, not the shot's aspect, so it suits window frames only. The
    // fractions are cut off, which names the pixel containing the point. Nothing checks the
    // bounds: the point has to be in view before the result is used to read a pixel.
    glm::vec3 s = CameraMath::WorldToScreen(shot.pose, shot.lens, {kWidth, kHeight}, world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

glm::mat4 At(glm::vec3 p, glm::vec3 scale = glm::vec3(1.0f)) {
    // The scale applies first and the move second, so p stays the object's centre whatever the
    // scale. A unit box at y = 0.5 scaled by 1.5 spans y from -0.25 to 1.25.
    return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
}

// A hidden window of the test size, no vsync: every test here draws into one.
Window::Options HiddenWindow(Window::Api api = Window::Api::DesktopGL33) {
    Window::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.api = api;
    return o;
}

// A renderer of its own, sized to the window, with a unit box and a plain red material to draw.
struct RedBoxRenderer {
    std::unique_ptr<Renderer> renderer;
    MeshHandle box;
    MaterialHandle red;
};
// The window must already exist and stay alive as long as the result, because the renderer draws
// with that window's GL context.
RedBoxRenderer StartRedBoxRenderer(const Window& window, const Renderer::Options& options) {
    RedBoxRenderer r{Renderer::Create(options), {}, {}};
    if (!r.renderer) return r;
    r.renderer->Resize(window.DrawableSize(), glm::vec2(window.Size()));
    r.box = r.renderer->CreateMesh(MeshBuilder::Box({1, 1, 1}));
    MaterialDesc d;
    d.colour = {0.9f, 0.1f, 0.1f, 1};
    r.red = r.renderer->CreateMaterial(d);
    return r;
}

// The window and the renderer are made once and shared by the tests of this fixture, while the box
// and the materials are made anew for each test. What a test changes in the renderer itself
// therefore carries over to the next, and meshes, textures and targets it creates must be
// destroyed by the test.
class RendererTest : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    static void SetUpTestSuite() {
        // Ownership passes from the smart pointers to the static raw pointers, and
        // TearDownTestSuite deletes them by hand.
        window_ = Window::Create(HiddenWindow()).release();
        ASSERT_NE(window_, nullptr);
        renderer_ = Renderer::Create().release();
        ASSERT_NE(renderer_, nullptr);
        renderer_->Resize(window_->DrawableSize(), glm::vec2(window_->Size()));
        Debug::Log("RendererTest: " + renderer_->DeviceDescription());
    }
    static void TearDownTestSuite() {
        // The renderer goes first, since its GL objects belong to the window's context. Both
        // pointers are then cleared, so a repeated run of the suite starts from null.
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        box_ = renderer_->CreateMesh(MeshBuilder::Box({1, 1, 1}));
    }
    void TearDown() override {
        // Frees what Material() recorded together with the handles that tests add to materials_
        // themselves.
        for (MaterialHandle m : materials_) renderer_->DestroyMaterial(m);
        renderer_->DestroyMesh(box_);
    }

    Renderer& R() { return *renderer_; }
    // Creates a material and records it, so the caller can use the handle inline in a draw call
    // and never has to destroy it.
    MaterialHandle Material(glm::vec4 colour, bool unlit = false,
                            MaterialDesc::Blend blend = MaterialDesc::Blend::Opaque) {
        MaterialDesc d;
        d.colour = colour;
        d.unlit = unlit;
        d.blend = blend;
        materials_.push_back(R().CreateMaterial(d));
        return materials_.back();
    }
    // With the default target handle the frame is the window's; a render target's handle sends the
    // same scene into that target instead.
    void Begin(const Shot& shot, const SceneLook& look = {}, RenderTargetHandle target = {}) {
        R().BeginFrame(shot.View(), shot.Projection(), shot.pose.position, look, target);
    }
    // Closes a frame opened with Begin and returns the window's picture. The size checks fit
    // window frames only, so the icon test ends its target's frame and reads it directly.
    PixelBuffer EndAndRead() {
        R().EndFrame();
        PixelBuffer p = R().ReadPixels();
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        return p;
    }
    static Window* window_;
    static Renderer* renderer_;
    MeshHandle box_;
    std::vector<MaterialHandle> materials_;
};

// Static members need a definition outside the class. They stay null until SetUpTestSuite fills
// them.
Window* RendererTest::window_ = nullptr;
Renderer* RendererTest::renderer_ = nullptr;

TEST_F(RendererTest, BoxInFrontIsRedAndCornersShowTheSkyGradient) {
    Shot shot;
    SceneLook look;
    Begin(shot, look);
    R().DrawMesh(box_, Material({0.9f, 0.1f, 0.1f, 1}), At({0, 0.5f, 0}, glm::vec3(1.5f)));
    PixelBuffer p = EndAndRead();

    // The box's centre projects inside its front face, so this pixel has to show the box.
    glm::ivec2 c = PixelOf(shot, {0, 0.5f, 0});
    EXPECT_TRUE(IsReddish(p.At(c.x, c.y))) << glm::to_string(Rgb(p.At(c.x, c.y)));
    // Each corner shows the sky as the gradient formula gives it for that pixel's view ray.
    for (glm::ivec2 corner : {glm::ivec2(1, 1), glm::ivec2(kWidth - 2, 1), glm::ivec2(1, kHeight - 2),
                              glm::ivec2(kWidth - 2, kHeight - 2)}) {
        // The half added to the corner aims the ray through the pixel's middle, where a pixel is
        // sampled: pixel (1, 1) uses the point (1.5, 1.5).
        Ray ray = CameraMath::ScreenToRay(shot.pose, shot.lens, {kWidth, kHeight},
                                          glm::vec2(corner) + glm::vec2(0.5f));
        // The height of the ray's direction picks the side of the gradient: 0 is the horizon,
        // positive values go towards the top colour and negative ones towards the bottom. The
        // lower branch negates h because a fractional power of a negative number is NaN.
        float h = ray.direction.y;
        glm::vec3 expect =
            h >= 0 ? glm::mix(look.sky.horizon, look.sky.top, std::pow(h, look.sky.sharpness))
                   : glm::mix(look.sky.horizon, look.sky.bottom, std::pow(-h, look.sky.sharpness));
        EXPECT_TRUE(Near(p.At(corner.x, corner.y), expect, 6)) << "corner " << corner.x << "," << corner.y;
    }
    // The gradient runs from a deeper blue at the top towards the pale horizon.
    EXPECT_LT(p.At(1, 1).x, p.At(1, kHeight / 2).x);
}

TEST_F(RendererTest, FogGreysFarObjectsButNotNearOnes) {
    Shot shot;
    shot.pose = CameraMath::LookAt({0, 1, -5}, {0, 1, 0});
    // The far box's back face is 62 ahead of the camera (z = 57 seen from z = -5), so a far clip
    // of 200 keeps the box whole.
    shot.lens.farClip = 200.0f;
    SceneLook look;
    look.fog.enabled = true;
    look.fog.colour = {0.5f, 0.5f, 0.5f};
    look.fog.startDistance = 5.0f;
    look.fog.endDistance = 40.0f;
    // Unlit, so a pixel is exactly the material's colour unless fog changes it. Lighting would
    // blur what the fog did.
    MaterialHandle red = Material({1, 0, 0, 1}, true);
    glm::vec3 nearPos(-0.8f, 1.0f, 0.0f), farPos(6.0f, 1.0f, 55.0f);

    Begin(shot, look);
    R().DrawMesh(box_, red, At(nearPos, glm::vec3(0.5f)));
    R().DrawMesh(box_, red, At(farPos, glm::vec3(4.0f)));
    PixelBuffer fogged = EndAndRead();
    // The same scene without fog proves that the far box really covers the pixel read below.
    // Without this frame, a grey pixel there could not be told from one that missed the box.
    look.fog.enabled = false;
    Begin(shot, look);
    R().DrawMesh(box_, red, At(nearPos, glm::vec3(0.5f)));
    R().DrawMesh(box_, red, At(farPos, glm::vec3(4.0f)));
    PixelBuffer clear = EndAndRead();

    // Aims at the middle of each front face rather than at the box's centre. Off the view axis the
    // two project to different pixels, and the face is what is seen. The offsets are half the box
    // sizes: 0.25 for scale 0.5 and 2 for scale 4.
    glm::ivec2 n = PixelOf(shot, nearPos - glm::vec3(0, 0, 0.25f)),
               f = PixelOf(shot, farPos - glm::vec3(0, 0, 2.0f));
    EXPECT_TRUE(Near(clear.At(f.x, f.y), {1, 0, 0}, 4));
    // The far face is at z = 53, which is 58 ahead of the camera and past the fog's end at 40.
    EXPECT_TRUE(Near(fogged.At(f.x, f.y), look.fog.colour, 6));  // beyond the end: all fog
    // The near face is 4.75 away, before the fog starts.
    EXPECT_TRUE(Near(fogged.At(n.x, n.y), {1, 0, 0}, 4));
}

TEST_F(RendererTest, GrayscaleAmountTurnsOneMaterialGrey) {
    Shot shot;
    MaterialHandle red = Material({0.9f, 0.1f, 0.1f, 1});
    MaterialHandle greyed = R().CloneMaterial(red);
    // A clone does not pass through Material(), so it is recorded here to be destroyed with the
    // others.
    materials_.push_back(greyed);
    R().SetFloat(greyed, "_GrayscaleAmount", 1.0f);
    EXPECT_FLOAT_EQ(R().GetFloat(greyed, "_GrayscaleAmount"), 1.0f);
    // The clone has values of its own: setting one on it must leave the material it came from at
    // 0.
    EXPECT_FLOAT_EQ(R().GetFloat(red, "_GrayscaleAmount"), 0.0f);

    glm::vec3 left(-0.8f, 0.5f, 0.0f), right(0.8f, 0.5f, 0.0f);
    Begin(shot);
    R().DrawMesh(box_, red, At(left, glm::vec3(0.9f)));
    R().DrawMesh(box_, greyed, At(right, glm::vec3(0.9f)));
    PixelBuffer p = EndAndRead();
    glm::ivec2 l = PixelOf(shot, left), r = PixelOf(shot, right);
    EXPECT_TRUE(IsReddish(p.At(l.x, l.y)));
    glm::ivec3 g = Rgb(p.At(r.x, r.y));
    // Grey means equal channels, whatever the brightness. The tolerance of 3 allows for rounding
    // in the shader and the frame buffer.
    EXPECT_LE(std::abs(g.x - g.y), 3) << glm::to_string(g);
    EXPECT_LE(std::abs(g.y - g.z), 3) << glm::to_string(g);
    EXPECT_GT(g.x, 40);  // grey, not black: the light still shows
}

TEST_F(RendererTest, TransparentQuadBlendsOverWhatIsBehindIt) {
    Shot shot;
    // The camera looks straight down the z axis, so the window's middle pixel sees the quad at z =
    // -2.5 and then the box's front face at z = -1.5.
    shot.pose = CameraMath::LookAt({0, 0, -5}, {0, 0, 0});
    MeshHandle quad = R().CreateMesh(MeshBuilder::Quad({2, 2}));
    Begin(shot);
    // Submitted before the box on purpose: transparent draws wait for the opaque scene.
    R().DrawMesh(quad, Material({1, 0, 0, 0.5f}, true, MaterialDesc::Blend::Transparent), At({0, 0, -2.5f}));
    R().DrawMesh(box_, Material({0, 0, 1, 1}, true), At({0, 0, 0}, glm::vec3(3.0f)));
    PixelBuffer p = EndAndRead();
    R().DestroyMesh(quad);
    // Half of the red quad over the blue box: red is 1 * 0.5 and blue is 1 * (1 - 0.5). Had the
    // quad been drawn when submitted, it would have blended with the background and not with the
    // box.
    EXPECT_TRUE(Near(p.At(kWidth / 2, kHeight / 2), {0.5f, 0.0f, 0.5f}, 4));
}

TEST_F(RendererTest, SameMeshAndMaterialDrawAsOneInstancedCall) {
    Shot shot;
    MaterialHandle a = Material({1, 0, 0, 1}), b = Material({0, 1, 0, 1});
    Begin(shot);
    for (int i = 0; i < 30; ++i) {
        // The materials alternate, so the renderer has to gather draws that were not submitted
        // side by side. The boxes form a grid of six columns and five rows: i = 13 is column 1,
        // row 2, at x = 0.5 - 1.25 = -0.75 and z = 1.
        R().DrawMesh(box_, i % 2 ? a : b,
                     At({(i % 6) * 0.5f - 1.25f, 0.2f, (i / 6) * 0.5f}, glm::vec3(0.3f)));
    }
    R().EndFrame();
    Renderer::FrameStats s = R().LastFrameStats();
    EXPECT_EQ(s.meshInstances, 30);
    EXPECT_EQ(s.culledMeshes, 0);
    // A box is six faces of two triangles, so 30 boxes give 360. The sky's own geometry is not
    // part of this count.
    EXPECT_EQ(s.triangles, 30 * 12);
    EXPECT_EQ(s.drawCalls, 1 + 2);  // the sky, then one call per material
}

TEST_F(RendererTest, MeshesWhollyOutOfViewAreNotSent) {
    Shot shot;
    // From z = -5 looking along positive z, the box at z = -20 lies 15 behind the camera.
    shot.pose = CameraMath::LookAt({0, 0, -5}, {0, 0, 0});
    MaterialHandle red = Material({1, 0, 0, 1}, true);
    Begin(shot);
    R().DrawMesh(box_, red, At({0, 0, 0}));                     // in front
    R().DrawMesh(box_, red, At({0, 0, -20}));                   // behind the camera
    R().DrawMesh(box_, red, At({60, 0, 0}));                    // far off to one side
    // A zero scale gives bounds of no size, which must still count as inside the view when the
    // point is.
    R().DrawMesh(box_, red, At({0, 0, 0}, glm::vec3(0.0f)));    // collapsed to a point in view: kept
    // Scaled by 90, the box reaches 45 each way from y = 40, so it spans y from -5 to 85 and even
    // encloses the camera. A cull that tested centres alone would drop it.
    R().DrawMesh(box_, red, At({0, 40, 0}, glm::vec3(90.0f)));  // its centre is out, its bulk is not
    PixelBuffer p = EndAndRead();
    const Renderer::FrameStats s = R().LastFrameStats();
    // The two culled are the box behind the camera and the one off to the side. The other three
    // are counted as instances, the collapsed one included.
    EXPECT_EQ(s.culledMeshes, 2);
    EXPECT_EQ(s.meshInstances, 3);
    EXPECT_TRUE(Near(p.At(kWidth / 2, kHeight / 2), {1, 0, 0}, 2)) << "what is in view is drawn";
}

// Untextured materials draw with programs that interpolate less; a white picture on the same material sends
// it through the general program. Both must light, shade and fog every pixel alike.
TEST_F(RendererTest, TheLeanMeshProgramsDrawAsTheGeneralOne) {
    Shot shot;
    shot.pose = CameraMath::LookAt({2.5f, 2.5f, -4}, {0, 0.4f, 0});
    SceneLook look;
    look.fog.enabled = true;
    // The point looked at is about 5.2 from the camera, between the fog's start and end. The
    // objects are thus partly fogged, and a difference in how the two programs compute fog would
    // show.
    look.fog.startDistance = 3.0f;
    look.fog.endDistance = 12.0f;
    // White multiplies the material's colour by 1, so the picture changes which program draws but
    // not what the pixels should be.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const TextureHandle picture = R().CreateTexture(1, 1, white);
    const MeshHandle ball = R().CreateMesh(MeshBuilder::Sphere(0.6f, 12, 8));
    const MeshHandle ground = R().CreateMesh(MeshBuilder::Plane({6, 6}));
    for (const MaterialDesc::Shading shading : {MaterialDesc::Shading::Flat, MaterialDesc::Shading::Smooth}) {
        SCOPED_TRACE(shading == MaterialDesc::Shading::Flat ? "faceted" : "smooth");
        PixelBuffer frames[2];
        // Index 0 is the untextured frame and index 1 the textured one. Nothing else in the scene
        // differs between them.
        for (int pictured = 0; pictured < 2; ++pictured) {
            MaterialDesc d;
            d.colour = {0.8f, 0.5f, 0.3f, 1};
            d.shading = shading;
            if (pictured) d.texture = picture;
            const MaterialHandle m = R().CreateMaterial(d);
            materials_.push_back(m);
            Begin(shot, look);
            R().DrawMesh(ground, m, glm::mat4(1.0f));
            R().DrawMesh(box_, m, At({-1.2f, 0.5f, 0}, glm::vec3(1.0f, 0.6f, 1.4f)));
            R().DrawMesh(ball, m, At({0.9f, 0.6f, 0.3f}));
            frames[pictured] = EndAndRead();
        }
        int differ = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Widened to signed integers before subtracting: in eight bits 10 - 12 would wrap
                // to 254 and count as a large difference.
                const glm::ivec4 a(frames[0].At(x, y)), b(frames[1].At(x, y));
                // A pixel counts once if at least one of its four channels, alpha included, is
                // more than 2 apart.
                differ += glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec4(2))) ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0);
    }
    R().DestroyMesh(ball);
    R().DestroyMesh(ground);
    R().DestroyTexture(picture);
}

TEST_F(RendererTest, MaterialOptionsShowInThePixels) {
    Shot shot;
    shot.pose = CameraMath::LookAt({0, 0, -5}, {0, 0, 0});
    MeshHandle quad = R().CreateMesh(MeshBuilder::Quad({3, 3}));
    glm::mat4 facing = glm::mat4(1.0f);
    // Half a turn about the y axis shows the camera the quad's back.
    glm::mat4 away = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        MaterialDesc desc;
        glm::mat4 model;
        // When this is empty, the centre pixel is compared with the sky's horizon colour instead.
        std::optional<glm::vec3> expect;  // none: the sky shows (nothing drawn)
    };
    MaterialDesc emissive;
    emissive.colour = {0, 0, 0, 1};
    emissive.emission = {0, 0.8f, 0};
    MaterialDesc unlitRed;
    unlitRed.colour = {1, 0, 0, 1};
    unlitRed.unlit = true;
    // Copied from the unlit red so that the two back-face cases differ in this flag alone.
    MaterialDesc twoSided = unlitRed;
    twoSided.doubleSided = true;
    const Case cases[] = {
        {"emission adds to a black surface", emissive, facing, glm::vec3(0, 0.8f, 0)},
        {"unlit shows its colour as is", unlitRed, facing, glm::vec3(1, 0, 0)},
        {"a back face is culled", unlitRed, away, std::nullopt},
        {"unless the material is double-sided", twoSided, away, glm::vec3(1, 0, 0)},
    };
    // With no light and no ambient, a lit surface is black, so the emissive case can get its green
    // from emission only. The unlit cases must show their colour all the same.
    SceneLook dark;
    dark.light.intensity = 0.0f;
    dark.light.ambientSky = dark.light.ambientGround = glm::vec3(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialHandle m = R().CreateMaterial(c.desc);
        materials_.push_back(m);
        Begin(shot, dark);
        R().DrawMesh(quad, m, c.model);
        PixelBuffer p = EndAndRead();
        glm::u8vec4 centre = p.At(kWidth / 2, kHeight / 2);
        if (c.expect) {
            EXPECT_TRUE(Near(centre, *c.expect, 2));
        } else {
            // The camera looks level, so the middle ray has almost no height and the sky there is
            // the horizon colour. The wider tolerance covers the middle pixel lying slightly off
            // the exact axis.
            EXPECT_TRUE(Near(centre, dark.sky.horizon, 6));
        }
    }
    R().DestroyMesh(quad);
}

TEST_F(RendererTest, ResourcesDestroyedMidFrameOrUnknownAreSkipped) {
    Shot shot;
    MeshHandle doomed = R().CreateMesh(MeshBuilder::Sphere(0.5f));
    MaterialHandle red = Material({1, 0, 0, 1});
    Begin(shot);
    R().DrawMesh(doomed, red, At({0, 0.5f, 0}));
    R().DrawMesh(box_, red, At({1, 0.5f, 0}));
    // A handle this renderer never gave out, standing for a stale or mistaken one.
    R().DrawMesh(MeshHandle{987654}, red, glm::mat4(1.0f));  // logged once, skipped
    // Drawing has only queued the ball so far; the queue is worked through in EndFrame, which must
    // cope with a mesh that is gone by then.
    R().DestroyMesh(doomed);                                 // the object went away before rendering
    R().EndFrame();
    // Only the box is left: the ball was destroyed and the third mesh never existed.
    EXPECT_EQ(R().LastFrameStats().meshInstances, 1);
}

TEST_F(RendererTest, BlobShadowDarkensTheGroundAndFadesWithHeight) {
    Shot shot;
    shot.pose = CameraMath::LookAt({0, 6, -3}, {0, 0, 0});
    MeshHandle ground = R().CreateMesh(MeshBuilder::Plane({20, 20}));
    // Unlit, so the ground is an even 0.9 and the shadow is the one thing that can darken it.
    MaterialHandle white = Material({0.9f, 0.9f, 0.9f, 1}, true);
    // Renders the same ground and shadow with only the caster's height changed, so any difference
    // between the frames comes from the height.
    auto frame = [&](float height) {
        Begin(shot);
        R().DrawMesh(ground, white, glm::mat4(1.0f));
        R().DrawBlobShadow({0, height, 0}, 1.0f);
        return EndAndRead();
    };
    // The ground may be destroyed once these three frames are read, since each call ends its frame
    // before returning.
    PixelBuffer low = frame(0.0f), high = frame(3.0f), gone = frame(10.0f);
    R().DestroyMesh(ground);
    glm::ivec2 c = PixelOf(shot, {0, 0, 0}), off = PixelOf(shot, {1.6f, 0, 0});
    EXPECT_TRUE(Near(low.At(off.x, off.y), {0.9f, 0.9f, 0.9f}, 3));  // outside the disc
    int centreLow = low.At(c.x, c.y).x, centreHigh = high.At(c.x, c.y).x;
    // The bare ground is 0.9 * 255, about 230. The centre must be below about 161, a loss of at
    // least 30 percent.
    EXPECT_LT(centreLow, 0.9f * 255 * 0.7f);  // a clearly dark centre
    EXPECT_GT(centreHigh, centreLow + 20);    // lifted casters cast fainter shadows
    // At a height of 10 the shadow has faded out completely and the ground has its own colour
    // back.
    EXPECT_TRUE(Near(gone.At(c.x, c.y), {0.9f, 0.9f, 0.9f}, 3));
}

TEST_F(RendererTest, UiQuadsDrawOverTheSceneInSubmissionOrderAndClip) {
    Shot shot;
    // Texture of 2x2: first row red, green; second row blue, white. v = 0 is the first row (top).
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Renderer::TextureOptions nearest;
    // Each texel is stretched over 20 pixels, and nearest sampling keeps those blocks flat. Linear
    // filtering would mix neighbouring colours and leave the sampled points off the pure values.
    nearest.nearest = true;
    TextureHandle tex = R().CreateTexture(2, 2, texels, Renderer::TextureFormat::Rgba8, nearest);
    // One byte per texel: the left half of the mask is fully covered and the right half is empty.
    const std::uint8_t coverage[] = {255, 0};
    TextureHandle mask = R().CreateTexture(2, 1, coverage, Renderer::TextureFormat::Alpha8, nearest);

    Begin(shot);
    R().DrawMesh(box_, Material({0, 0, 1, 1}, true), At({0, 0.5f, 0}, glm::vec3(3.0f)));
    Renderer::UIQuad q;
    // Position and size, so this quad runs from 10 to 70 on both axes. The next one runs from 40
    // to 80, which puts (50, 50) in both and (20, 20) in the first alone.
    q.rect = {10, 10, 60, 60};
    q.colour = {1, 0, 0, 1};
    R().DrawUIQuad(q);
    q.rect = {40, 40, 40, 40};  // overlaps the first: later quads win
    q.colour = {0, 1, 0, 1};
    R().DrawUIQuad(q);
    q.rect = {0, 0, 90, 160};  // clipped to a small box
    q.colour = {1, 1, 0, 1};
    // Of the full-window yellow quad only x 0 to 20 and y 100 to 120 may remain, which leaves the
    // other checks' pixels untouched.
    q.clip = Renderer::UIRect{0, 100, 20, 20};
    R().DrawUIQuad(q);
    // Starting from a fresh quad drops the clip as well as the yellow colour. Either one left over
    // would spoil the textured quad.
    q = {};
    q.rect = {50, 100, 40, 40};
    q.texture = tex;
    R().DrawUIQuad(q);
    q = {};
    q.rect = {0, 80, 20, 20};
    q.texture = mask;
    q.colour = {1, 0.5f, 0, 1};
    // The mask supplies coverage and the quad's colour supplies the orange, which is then turned
    // fully grey.
    q.grayscaleAmount = 1.0f;
    R().DrawUIQuad(q);
    q = {};
    q.rect = {0, 140, 20, 20};  // a picture after the mask: drawn as a picture again, not as coverage
    q.texture = tex;
    R().DrawUIQuad(q);
    PixelBuffer p = EndAndRead();
    R().DestroyTexture(tex);
    R().DestroyTexture(mask);

    EXPECT_TRUE(Near(p.At(20, 20), {1, 0, 0}, 2));   // only the first quad
    EXPECT_TRUE(Near(p.At(50, 50), {0, 1, 0}, 2));   // both: the second on top
    EXPECT_TRUE(Near(p.At(10, 110), {1, 1, 0}, 2));  // inside the clip
    EXPECT_TRUE(Near(p.At(30, 110), {0, 0, 1}, 2));  // outside it: the box shows
    EXPECT_TRUE(Near(p.At(60, 110), {1, 0, 0}, 2));  // texture top-left
    EXPECT_TRUE(Near(p.At(80, 110), {0, 1, 0}, 2));  // top-right
    EXPECT_TRUE(Near(p.At(60, 130), {0, 0, 1}, 2));  // bottom-left
    // The usual luma weights applied to (1, 0.5, 0): 0.299 + 0.2935 = 0.5925, or 151 of 255. Blue
    // adds nothing.
    float orangeGrey = 0.299f + 0.587f * 0.5f;
    EXPECT_TRUE(Near(p.At(5, 90), glm::vec3(orangeGrey), 3));  // alpha mask, greyed
    // Where the mask is empty the blue box behind must be unchanged, not darkened.
    EXPECT_TRUE(Near(p.At(15, 90), {0, 0, 1}, 2));             // zero coverage
    EXPECT_TRUE(Near(p.At(5, 145), {1, 0, 0}, 2));             // the picture's top-left
    EXPECT_TRUE(Near(p.At(15, 155), {1, 1, 1}, 2));            // and its bottom-right
}

TEST_F(RendererTest, MipmappedTexturesAverageWhenDrawnSmallAndFollowUpdates) {
    Shot shot;
    // A 64x64 checkerboard of 1-pixel black and white squares (odd-sized rows too, to reach the last
    // level): drawn 8x smaller, a mip chain shows even grey; level 0 alone would alias to black or white.
    auto board = [](int w, int h, std::uint8_t a, std::uint8_t b) {
        // Filled with 255 first and only three channels are written below, so alpha stays opaque
        // throughout.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    px[(static_cast<std::size_t>(y) * w + x) * 4 + c] = (x + y) % 2 ? a : b;
        return px;
    };
    Renderer::TextureOptions mips;
    mips.mipmaps = true;
    // The 60 rows halve to 30, 15, 7, 3 and 1, so rounding down at odd sizes is exercised. The 64
    // columns halve evenly.
    const std::vector<std::uint8_t> checker = board(64, 60, 0, 255);
    TextureHandle tex = R().CreateTexture(64, 60, checker.data(), Renderer::TextureFormat::Rgba8, mips);
    const std::vector<std::uint8_t> coverage(64 * 64, 255);
    TextureHandle mask = R().CreateTexture(64, 64, coverage.data(), Renderer::TextureFormat::Alpha8, mips);
    auto draw = [&] {
        Begin(shot);
        Renderer::UIQuad q;
        // 64 texels over 8 pixels is a reduction of 2 * 2 * 2, which calls for the third level
        // below the full picture.
        q.rect = {10, 10, 8, 8};
        q.texture = tex;
        R().DrawUIQuad(q);
        // The quad is reused, so its colour has to be set again for the mask; the first draw keeps
        // the default white and shows the texture unchanged.
        q.rect = {40, 10, 8, 8};
        q.texture = mask;
        q.colour = {0, 1, 0, 1};
        R().DrawUIQuad(q);
        return EndAndRead();
    };
    PixelBuffer p = draw();
    EXPECT_TRUE(Near(p.At(14, 14), glm::vec3(0.5f), 12));
    EXPECT_TRUE(Near(p.At(44, 14), {0, 1, 0}, 3)) << "a one-channel texture gets its levels too";

    // An update rewrites every level, not only the first.
    const std::vector<std::uint8_t> dark = board(64, 60, 0, 64);
    R().UpdateTexture(tex, dark.data());
    p = draw();
    // Equal parts of 0 and 64 average to 32. If the small levels had kept the first checkerboard,
    // this pixel would still be near 128.
    EXPECT_TRUE(Near(p.At(14, 14), glm::vec3(32.0f / 255.0f), 8));
    R().DestroyTexture(tex);
    R().DestroyTexture(mask);
}

TEST_F(RendererTest, WarmUpRunsInAFewStepsAndLeavesFramesAndStatsAsTheyWere) {
    Shot shot;
    const MaterialHandle red = Material({0.9f, 0.1f, 0.1f, 1});
    auto frame = [&] {
        Begin(shot);
        R().DrawMesh(box_, red, At({0, 0.5f, 0}));
        Renderer::UIQuad q;
        q.rect = {0, 0, 10, 10};
        R().DrawUIQuad(q);
        return EndAndRead();
    };
    // Drawn before any warm-up step, this frame and its counts are the reference for everything
    // below.
    const PixelBuffer before = frame();
    const Renderer::FrameStats stats = R().LastFrameStats();
    int steps = 0;
    // Each call does one part of the work and returns true until none is left. The limit turns a
    // warm-up that never finishes into a failure instead of a hang.
    while (R().WarmUpStep()) {
        ASSERT_LT(++steps, 16) << "warm-up must end";
    }
    // This needs a renderer that has not been warmed up. The renderer is shared by the whole
    // fixture, so another test that ran the warm-up to its end first would leave no steps here.
    EXPECT_GE(steps, 1);
    EXPECT_FALSE(R().WarmUpStep()) << "once done it stays done";
    EXPECT_EQ(R().LastFrameStats().drawCalls, stats.drawCalls) << "warm-up frames are not counted";
    const PixelBuffer after = frame();
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += Rgb(before.At(x, y)) != Rgb(after.At(x, y)) ? 1 : 0;
    // No tolerance is needed: the same renderer draws the same scene on the same driver, so the
    // frames must match exactly.
    EXPECT_EQ(differ, 0);
    // Pixel (2, 2) lies within the white UI quad. It is read from the window itself, not from the
    // renderer's own copy of the frame.
    EXPECT_EQ(R().ReadWindowPixels().At(2, 2), after.At(2, 2)) << "the window shows the frame, not a warm-up";
}

TEST_F(RendererTest, RenderTargetMakesAnIconTextureTheUiCanDraw) {
    RenderTargetHandle icon = R().CreateRenderTarget({32, 32});
    ASSERT_TRUE(icon.IsValid());
    Shot iconShot;
    iconShot.pose = CameraMath::LookAt({0, 0, -4}, {0, 0, 0});
    // The target is 32 by 32, so the window's aspect would stretch the icon.
    iconShot.aspect = 1.0f;
    SceneLook iconLook;
    iconLook.sky.enabled = false;  // transparent background
    Begin(iconShot, iconLook, icon);
    // A red box in the upper half only, to see which way up the texture comes out.
    R().DrawMesh(box_, Material({1, 0, 0, 1}, true), At({0, 0.8f, 0}, glm::vec3(1.0f, 0.8f, 1.0f)));
    R().EndFrame();
    PixelBuffer pic = R().ReadPixels(icon);
    ASSERT_EQ(pic.width, 32);
    EXPECT_TRUE(Near(pic.At(16, 8), {1, 0, 0}, 2));
    EXPECT_EQ(pic.At(16, 8).w, 255);
    // Alpha is the point of this check: where nothing was drawn the icon must be fully transparent
    // for the UI to show what lies behind it.
    EXPECT_EQ(pic.At(16, 28).w, 0);  // no sky: see-through

    Shot shot;
    Begin(shot);
    Renderer::UIQuad q;
    // The icon is drawn at twice its size from (13, 48). Its pixel (16, 8) lands at (45, 64) and
    // its pixel (16, 28) at (45, 104), the two points checked below.
    q.rect = {13, 48, 64, 64};
    q.texture = R().RenderTargetTexture(icon);
    R().DrawUIQuad(q);
    PixelBuffer p = EndAndRead();
    // The target is kept until the frame that samples its texture has ended.
    R().DestroyRenderTarget(icon);
    EXPECT_TRUE(Near(p.At(45, 64), {1, 0, 0}, 2));         // the box, upper half of the icon
    EXPECT_FALSE(IsReddish(p.At(45, 104)));                // lower half shows the sky through it
    // The texture belongs to the render target and goes with it. The handle left in q then names
    // nothing and reports a size of zero.
    EXPECT_EQ(R().TextureSize(q.texture), glm::ivec2(0));  // freed with its target
}

TEST_F(RendererTest, BillboardsFaceTheCameraBlendAndHideBehindSolids) {
    Shot shot;
    shot.pose = CameraMath::LookAt({-5, 1, 0}, {0, 1, 0});  // looking along +x: sprites must turn to face it
    glm::ivec2 c(kWidth / 2, kHeight / 2);
    Billboard red;
    red.position = {0, 1, 0};
    red.size = 2.0f;
    red.colour = {1, 0, 0, 1};

    Begin(shot);
    R().DrawBillboards({red});
    PixelBuffer plain = EndAndRead();
    EXPECT_TRUE(Near(plain.At(c.x, c.y), {1, 0, 0}, 2));
    // The built-in dot is round and soft: its corner square stays clear.
    glm::ivec2 corner = PixelOf(shot, {0, 1.95f, -0.95f});
    EXPECT_FALSE(IsReddish(plain.At(corner.x, corner.y)));

    Begin(shot);
    // The box is 3 ahead of the camera and the sprite 5, so the sprite must fail the depth test
    // although sprites are submitted later.
    R().DrawMesh(box_, Material({0, 0, 1, 1}, true), At({-2, 1, 0}, glm::vec3(0.5f)));  // in front
    R().DrawBillboards({red});
    PixelBuffer hidden = EndAndRead();
    EXPECT_TRUE(Near(hidden.At(c.x, c.y), {0, 0, 1}, 2));

    Billboard green = red;
    // Moved to x = -1, ahead of the red box's front face at x = -0.5, so the depth test lets the
    // sprite through.
    green.position = {-1, 1, 0};
    green.colour = {0, 1, 0, 1};
    Begin(shot);
    R().DrawMesh(box_, Material({1, 0, 0, 1}, true), At({0, 1, 0}, glm::vec3(1.0f)));
    R().DrawBillboards({green}, {}, Renderer::SpriteBlend::Additive);
    PixelBuffer added = EndAndRead();
    // Adding green to red gives yellow. Ordinary blending at full opacity would have replaced the
    // red and given green.
    EXPECT_TRUE(Near(added.At(c.x, c.y), {1, 1, 0}, 2));

    // An emitter's burst goes through the same path.
    ParticleEmitterSettings fx;
    fx.burstCount = 30;
    ParticleEmitter emitter(fx);
    emitter.SetPosition({0, 1, 0});
    emitter.Play();
    // After one step of a tenth of a second the burst's 30 particles are all still alive, and each
    // becomes one sprite.
    emitter.Update(0.1f);
    std::vector<Billboard> sprites;
    emitter.AppendBillboards(sprites);
    Begin(shot);
    R().DrawBillboards(sprites);
    R().EndFrame();
    EXPECT_EQ(R().LastFrameStats().sprites, 30);
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrame) {
    Shot shot;
    Begin(shot);
    R().DrawMesh(box_, Material({0.2f, 0.8f, 0.3f, 1}), At({0, 0.5f, 0}));
    PixelBuffer frame = EndAndRead();
    std::filesystem::path path =
        std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "renderer_screenshot_test.png";
    // A file left by an earlier run could otherwise pass for the one saved here.
    std::filesystem::remove(path);
    ASSERT_TRUE(R().SaveScreenshotPng(path.string()));

    std::ifstream in(path, std::ios::binary);
    // Enough for the eight signature bytes, the header chunk's length and name (four bytes each),
    // then the width at offset 16 and the height at 20.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof(header));
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(header, signature, 8), 0);
    // PNG stores its numbers with the highest byte first: a width of 90 is the bytes 0, 0, 0, 90.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);

    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the bytes line up with the frame's own
    // layout.
    stbi_uc* decoded = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::memcmp(decoded, frame.rgba.data(), frame.rgba.size()), 0);  // same pixels, same way up
    stbi_image_free(decoded);
    std::filesystem::remove(path);

    // A path that cannot be written must be reported by the return value.
    EXPECT_FALSE(R().SaveScreenshotPng("/nonexistent-dir/shot.png"));
}

// Programs compiled on a first start come back from the cache folder on the next, and draw the same frame.
// A damaged, foreign or refused file costs only a compile: it is named in the log, the program is built
// from source and the file rewritten; the files of other sources go.
TEST(RendererProgramCache, TheNextStartReadsTheProgramsBackAndBadFilesAreCompiledAgain) {
    const test_support::AssetFolder scratch;
    const std::filesystem::path folder = scratch / "program_cache";  // the renderer makes it
    std::unique_ptr<Window> window = Window::Create(HiddenWindow());
    ASSERT_NE(window, nullptr);
    Renderer::Options options;
    // One sample per pixel, so the frames compared byte by byte below are plain draws without a
    // resolve.
    options.samples = 0;
    options.programCache = folder;
    // One frame of a lit red box and a smooth ball over the sky, a pictured box (the general mesh program,
    // built at its first draw), a blob shadow, a sprite and a UI quad: every program.
    auto start = [&](int expectFromCache) {
        const RedBoxRenderer r = StartRedBoxRenderer(*window, options);
        Renderer* renderer = r.renderer.get();
        // A lambda that returns a value cannot use an ASSERT, which returns nothing. It records
        // the failure here and leaves with an empty buffer instead.
        EXPECT_NE(renderer, nullptr);
        if (!renderer) return PixelBuffer{};
        const std::uint8_t texel[4] = {40, 200, 90, 255};
        MaterialDesc pictured;
        pictured.texture = renderer->CreateTexture(1, 1, texel);
        MaterialDesc smooth;
        smooth.shading = MaterialDesc::Shading::Smooth;
        const MeshHandle ball = renderer->CreateMesh(MeshBuilder::Sphere(0.4f));
        Shot shot;
        renderer->BeginFrame(shot.View(), shot.Projection(), shot.pose.position, SceneLook{});
        renderer->DrawMesh(r.box, r.red, At({0, 0.5f, 0}));
        renderer->DrawMesh(r.box, renderer->CreateMaterial(pictured), At({-1.2f, 0.5f, 0}));
        renderer->DrawMesh(ball, renderer->CreateMaterial(smooth), At({1.2f, 0.5f, 0}));
        renderer->DrawBlobShadow({0, 0, 0}, 1.0f, 0.5f);
        renderer->DrawBillboards({Billboard{{1, 1.5f, 0}, 0.5f, {0, 0, 1, 1}}});
        Renderer::UIQuad q;
        q.rect = {0, 0, 10, 10};
        renderer->DrawUIQuad(q);
        renderer->EndFrame();
        // Counted after the frame rather than after creation, because the general mesh program is
        // fetched or compiled only when it is first drawn.
        EXPECT_EQ(renderer->ProgramsFromCache(), expectFromCache);
        return renderer->ReadPixels();
    };
    // The folder does not exist yet, so nothing can be read back. This run fills it.
    const PixelBuffer compiled = start(0);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    // One file per program. The later counts rest on this: losing a single file must cost exactly
    // one compile.
    ASSERT_EQ(files.size(), ShaderLibrary::Programs().size());
    const PixelBuffer cached = start(static_cast<int>(files.size()));
    ASSERT_EQ(cached.rgba, compiled.rgba) << "a program read back draws as the one compiled";

    // rfind with position 0 tests only the start of the name. The dash closes the program's name,
    // so another program whose name merely begins the same way does not match.
    const std::filesystem::path mesh = *std::find_if(files.begin(), files.end(), [](const auto& f) {
        return f.filename().string().rfind("mesh-", 0) == 0;
    });
    const std::filesystem::path sky = *std::find_if(files.begin(), files.end(), [](const auto& f) {
        return f.filename().string().rfind("sky-", 0) == 0;
    });
    auto bytesOf = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    };
    // The intact bytes, from which each damaged version is made afresh, so one kind of damage
    // never builds on another.
    const std::vector<unsigned char> good = bytesOf(mesh);
    // Rewritten whole with a right checksum, so only what the checksum cannot see is wrong.
    auto resealed = [&](const std::function<void(std::vector<unsigned char>&)>& change) {
        // The last eight bytes are the old checksum. They are left off because Write seals the
        // changed body with a new one.
        std::vector<unsigned char> body(good.begin(), good.end() - 8);
        change(body);
        ASSERT_EQ(checked_file::Write(mesh, body), "");
    };
    // Changes the file without renewing its checksum, so the stored one no longer fits the
    // contents.
    auto raw = [&](const std::function<void(std::vector<unsigned char>&)>& change) {
        std::vector<unsigned char> b = good;
        change(b);
        std::ofstream(mesh, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    // One way to spoil the mesh program's file: what names the case in failures, logged is the
    // phrase the log must contain, and apply does the damage.
    struct Damage {
        const char* what;
        const char* logged;
        std::function<void()> apply;
    };
    // The cases reach different checks. The flipped byte lies 32 bytes before the checksum, so
    // inside the body. Five bytes are fewer than the checksum alone. The resealed files have a
    // valid checksum but a spoilt file mark or binary format. The sky's file is intact throughout
    // and wrong only in whose sources it was made from.
    const Damage damages[] = {
        {"a byte of the program flipped", "fails its checksum",
         [&] { raw([](auto& b) { b[b.size() - 40] ^= 0x5A; }); }},
        {"cut short", "is truncated", [&] { raw([](auto& b) { b.resize(5); }); }},
        {"not a cache at all", "is not a program cache",
         [&] { resealed([](auto& b) { std::fill(b.begin(), b.begin() + 8, 'x'); }); }},
        {"another program's file under its name", "belongs to other sources",
         [&] { std::filesystem::copy_file(sky, mesh, std::filesystem::copy_options::overwrite_existing); }},
        {"a binary the driver refuses", "refused by the driver",
         [&] { resealed([](auto& b) { b[12] ^= 0x77; }); }},  // the binary's format
    };
    std::vector<std::string> logged;
    // The warnings provoked below are expected, so they are kept off the test's output and
    // collected instead.
    Debug::SetEchoToStderr(false);
    // The view is copied into a string so that the line outlives the call. The sink refers to the
    // local vector, so it must be removed before the vector goes.
    Debug::SetSink([&](std::string_view line) { logged.emplace_back(line); });
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        d.apply();
        logged.clear();
        // Every program but the damaged one still comes from the cache, and the frame must be the
        // same as ever.
        const PixelBuffer rebuilt = start(static_cast<int>(files.size()) - 1);
        EXPECT_EQ(rebuilt.rgba, compiled.rgba);
        // One and the same line has to name both the file and the reason, so that someone reading
        // the log can tell which file was bad and why.
        const bool named = std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(mesh.string()) != std::string::npos && l.find(d.logged) != std::string::npos;
        });
        EXPECT_TRUE(named) << (logged.empty() ? "nothing logged" : logged.back());
        // Put right: the next start reads every program back.
        EXPECT_EQ(start(static_cast<int>(files.size())).rgba, compiled.rgba);
    }
    Debug::SetSink({});
    Debug::SetEchoToStderr(true);

    // A file the mesh program left under sources it no longer has is removed when it is next stored.
    const std::filesystem::path stale = folder / "mesh-0123456789abcdef.glprogram";
    std::filesystem::copy_file(mesh, stale);
    // Without its own file the mesh program has to be compiled and stored again, and storing is
    // the step that clears out the stale one.
    std::filesystem::remove(mesh);
    // One fewer than all: the stale file carries the right program name but other sources, so it
    // must not be read as the mesh program.
    start(static_cast<int>(files.size()) - 1);
    EXPECT_TRUE(std::filesystem::exists(mesh));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A cache folder that cannot be made still gives a renderer, compiled from source, and says so once.
TEST(RendererProgramCache, AnUnwritableFolderCostsTheCacheNotTheRendererAndIsSaidOnce) {
    const test_support::AssetFolder scratch;
    // A plain file holds this name, so no folder can be made beneath it.
    const std::filesystem::path blocker = scratch / "program_cache_blocked";
    scratch.Write("program_cache_blocked", "a file where the folder should be");
    std::unique_ptr<Window> window = Window::Create(HiddenWindow());
    ASSERT_NE(window, nullptr);
    Renderer::Options options;
    options.programCache = blocker / "inside";
    std::vector<std::string> logged;
    Debug::SetEchoToStderr(false);
    Debug::SetSink([&](std::string_view line) { logged.emplace_back(line); });
    // Creating the renderer is enough to compile programs and try to store them; no frame is
    // needed.
    const std::unique_ptr<Renderer> renderer = Renderer::Create(options);
    // The sink is removed before the assertions, because a failed one leaves the test while the
    // sink would still refer to the local vector.
    Debug::SetSink({});
    Debug::SetEchoToStderr(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->ProgramsFromCache(), 0);
    const auto said = std::count_if(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("could not be written") != std::string::npos;
    });
    // More than one program fails to be stored here, yet the log must carry a single line about it
    // rather than one for each.
    EXPECT_EQ(said, 1) << (logged.empty() ? "nothing logged" : logged.back());
    std::filesystem::remove(blocker);
}

// Every sample count on both APIs: the frame reaches the window in one blit (a resolve straight into the
// window where multisampled) or, single-sampled, is drawn straight into the window with its depth test
// intact, and reads back as what the window shows. A kept frame stays readable after the swap.
TEST(RendererSamples, EachSampleCountReachesTheWindowInOneBlitOnBothApis) {
    // Has to be set before the window is made, because Mesa reads it when it creates the context.
    // The final 0 keeps a value that is already in the environment.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    for (const Window::Api api : {Window::Api::DesktopGL33, Window::Api::GLES30}) {
        // Asking for a kept frame with no samples rules out drawing straight into the window, so
        // that combination has its own row.
        for (const auto& [samples, keepFrame] :
             std::vector<std::pair<int, bool>>{{0, false}, {0, true}, {2, false}, {4, false}}) {
            SCOPED_TRACE((api == Window::Api::GLES30 ? "ES 3.0, " : "GL 3.3, ") + std::to_string(samples) +
                         " samples" + (keepFrame ? ", frame kept" : ""));
            std::unique_ptr<Window> window = Window::Create(HiddenWindow(api));
            if (!window) continue;  // no ES context on this driver: the desktop rows still run
            Renderer::Options options;
            options.samples = samples;
            options.keepFrame = keepFrame;
            std::unique_ptr<Renderer> renderer = Renderer::Create(options);
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->Samples(), samples);
            // The direct path needs both conditions: multisampling needs a buffer to resolve from,
            // and a kept frame needs one that outlives the swap.
            EXPECT_EQ(renderer->DrawsIntoWindow(), samples == 0 && !keepFrame);
            renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
            MeshHandle box = renderer->CreateMesh(MeshBuilder::Box({1, 1, 1}));
            MaterialDesc d;
            d.colour = {0.9f, 0.1f, 0.1f, 1};
            MaterialHandle red = renderer->CreateMaterial(d);
            // Made later, so drawn later: only the depth test keeps it behind the red box.
            d.colour = {0.1f, 0.9f, 0.1f, 1};
            MaterialHandle green = renderer->CreateMaterial(d);
            Shot shot;
            renderer->BeginFrame(shot.View(), shot.Projection(), shot.pose.position, SceneLook{});
            renderer->DrawMesh(box, red, At({0, 0.5f, 0}, glm::vec3(1.5f)));
            // The green box's front face is at z = 1.75, behind the red box. It is large enough to
            // cover the red one on screen if the depth test were lost, so a red centre pixel
            // proves the test works.
            renderer->DrawMesh(box, green, At({0, 0.5f, 3.0f}, glm::vec3(2.5f)));
            Renderer::UIQuad q;
            q.rect = {0, 0, 10, 10};
            renderer->DrawUIQuad(q);
            renderer->EndFrame();
            // Both reads come before the swap, since the contents of a window's back buffer are
            // undefined after it.
            const PixelBuffer shown = renderer->ReadWindowPixels();
            const PixelBuffer read = renderer->ReadPixels();
            EXPECT_TRUE(renderer->ResolvesIntoWindow());
            ASSERT_EQ(shown.width, kWidth);
            ASSERT_EQ(read.width, kWidth);
            const glm::ivec2 c = PixelOf(shot, {0, 0.5f, 0});
            EXPECT_TRUE(IsReddish(shown.At(c.x, c.y)));
            EXPECT_TRUE(Near(shown.At(5, 5), {1, 1, 1}, 2));
            int differ = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) differ += Rgb(shown.At(x, y)) != Rgb(read.At(x, y)) ? 1 : 0;
            EXPECT_EQ(differ, 0) << "the read-back is the picture the window shows";
            if (keepFrame) {
                // Once swapped, the window can no longer supply the picture, so this read succeeds
                // only if the renderer held on to its own copy.
                window->SwapBuffers();
                EXPECT_TRUE(IsReddish(renderer->ReadPixels().At(c.x, c.y))) << "kept past the swap";
            }
        }
    }
}

// Drawn straight into the window, the warm-up draws into a corner of the window's own back buffer: the
// next frame must come out exactly as if there had been none.
TEST(RendererSamples, WarmUpIntoTheWindowLeavesTheNextFrameAsItWas) {
    std::unique_ptr<Window> window = Window::Create(HiddenWindow());
    ASSERT_NE(window, nullptr);
    Renderer::Options options;
    options.samples = 0;
    const RedBoxRenderer started = StartRedBoxRenderer(*window, options);
    Renderer* renderer = started.renderer.get();
    ASSERT_NE(renderer, nullptr);
    // A precondition: if the renderer drew into a buffer of its own, the rest would pass without
    // touching the case under test.
    ASSERT_TRUE(renderer->DrawsIntoWindow());
    const MeshHandle box = started.box;
    const MaterialHandle red = started.red;
    Shot shot;
    auto frame = [&] {
        renderer->BeginFrame(shot.View(), shot.Projection(), shot.pose.position, SceneLook{});
        renderer->DrawMesh(box, red, At({0, 0.5f, 0}));
        Renderer::UIQuad q;
        q.rect = {0, 0, 10, 10};
        renderer->DrawUIQuad(q);
        renderer->EndFrame();
        return renderer->ReadPixels();
    };
    // Taken before the first warm-up step, as the picture to compare with.
    const PixelBuffer before = frame();
    const Renderer::FrameStats stats = renderer->LastFrameStats();
    int steps = 0;
    while (renderer->WarmUpStep()) {
        // A step that reports more work sixteen times fails the test, so the loop cannot run for
        // ever.
        ASSERT_LT(++steps, 16) << "warm-up must end";
    }
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, stats.drawCalls) << "warm-up frames are not counted";
    const PixelBuffer after = frame();
    ASSERT_EQ(after.width, kWidth);
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += Rgb(before.At(x, y)) != Rgb(after.At(x, y)) ? 1 : 0;
    // Exact equality, because leftover colour or depth in the corner the warm-up used would change
    // only a few pixels.
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(IsReddish(after.At(PixelOf(shot, {0, 0.5f, 0}).x, PixelOf(shot, {0, 0.5f, 0}).y)));
}

TEST(RendererSamples, TheAutomaticCountIsNoneOnASoftwareRasteriserAndFourOnAGpu) {
    std::unique_ptr<Window> window = Window::Create(HiddenWindow());
    ASSERT_NE(window, nullptr);
    Renderer::Options options;
    options.samples = Renderer::Options::kAutoSamples;
    std::unique_ptr<Renderer> renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    // Recognises software rendering by llvmpipe's name in the device description. On a device with
    // any other description the test expects four samples.
    const bool software = renderer->DeviceDescription().find("llvmpipe") != std::string::npos;
    EXPECT_EQ(renderer->Samples(), software ? 0 : 4) << renderer->DeviceDescription();
}

TEST(RendererGles, EsContextRendersTheSameScene) {
    // Set before the window is created, as Mesa looks at it while making the context; a value
    // already in the environment wins.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    std::unique_ptr<Window> window = Window::Create(HiddenWindow(Window::Api::GLES30));
    // Not every driver offers an ES 3.0 context, and lacking one says nothing about the renderer,
    // so the test is skipped rather than failed.
    if (!window) GTEST_SKIP() << "the driver refused an OpenGL ES 3.0 context; nothing to check here";
    std::unique_ptr<Renderer> renderer = Renderer::Create();
    ASSERT_NE(renderer, nullptr) << "shaders or framebuffers failed under ES (see the log)";
    EXPECT_TRUE(renderer->IsGles()) << renderer->DeviceDescription();
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
    MeshHandle box = renderer->CreateMesh(MeshBuilder::Box({1, 1, 1}));
    MaterialDesc d;
    d.colour = {0.9f, 0.1f, 0.1f, 1};
    MaterialHandle red = renderer->CreateMaterial(d);
    Shot shot;
    renderer->BeginFrame(shot.View(), shot.Projection(), shot.pose.position, SceneLook{});
    renderer->DrawMesh(box, red, At({0, 0.5f, 0}, glm::vec3(1.5f)));
    renderer->DrawBlobShadow({1, 0, 0}, 0.5f);
    Renderer::UIQuad q;
    q.rect = {0, 0, 10, 10};
    renderer->DrawUIQuad(q);
    renderer->EndFrame();
    PixelBuffer p = renderer->ReadPixels();
    ASSERT_EQ(p.width, kWidth);
    glm::ivec2 c = PixelOf(shot, {0, 0.5f, 0});
    EXPECT_TRUE(IsReddish(p.At(c.x, c.y)));
    EXPECT_TRUE(Near(p.At(5, 5), {1, 1, 1}, 2));
    // Row 20 is used instead of the very top because the white UI quad covers rows 0 to 9 of this
    // column.
    EXPECT_LT(p.At(1, 20).x, p.At(1, kHeight / 2).x);  // the sky gradient as on desktop
}

}  // namespace
}  // namespace eng
