// The UI pass in a real window: canvases built by the widgets, drawn by UIRenderer over the 3D scene, and
// read back as pixels. Each check looks at what a player would see: crisp glyph edges, rotated corners
// where the layout put them, grey where a material greys, fresh pixels after a texture changes.
#include "platform/engine/Runtime.h"
#include "platform/render/UIRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/sprites/SpriteCanvas.h"
#include "platform/window/Window.h"

namespace eng {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

bool Close(glm::u8vec4 p, glm::ivec3 rgb, int tolerance) {
    return std::abs(p.x - rgb.x) <= tolerance && std::abs(p.y - rgb.y) <= tolerance &&
           std::abs(p.z - rgb.z) <= tolerance;
}

::testing::AssertionResult Is(glm::u8vec4 p, glm::ivec3 rgb, int tolerance = 3) {
    if (Close(p, rgb, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(p.x) << ", " << int(p.y) << ", " << int(p.z) << ") expected (" << rgb.x << ", "
           << rgb.y << ", " << rgb.z << ") +- " << tolerance;
}

class UIRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Window::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        window_ = Window::Create(o).release();
        ASSERT_NE(window_, nullptr);
        renderer_ = Renderer::Create().release();
        ASSERT_NE(renderer_, nullptr);
        renderer_->Resize(window_->DrawableSize(), glm::vec2(window_->Size()));
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        Time::Reset();
        PictureLibrary::RegisterUISprites(UITextureRegistry::Instance());
        Canvas::SetScreenSize(glm::vec2(kWidth, kHeight));
        ui = std::make_unique<UIRenderer>(*renderer_);
        scene = &engine.CreateScene("UI");
        canvasObject = scene->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = glm::vec2(kWidth, kHeight);  // one canvas unit per screen unit
    }
    void TearDown() override {
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        ui.reset();
    }

    // A node centred at a screen point (screen units, y down) of the given size.
    UIRect* Node(glm::vec2 screenCentre, glm::vec2 size) {
        GameObject* o = scene->CreateObject("Node", &canvasObject->transform());
        auto* r = o->AddComponent<UIRect>();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetAnchoredPosition({screenCentre.x, static_cast<float>(kHeight) - screenCentre.y});
        r->SetSizeDelta(size);
        return r;
    }
    Image* Box(glm::vec2 centre, glm::vec2 size, glm::vec4 colour) {
        auto* image = Node(centre, size)->gameObject().AddComponent<Image>();
        image->SetColor(colour);
        return image;
    }
    // One frame of just the UI over a black screen.
    PixelBuffer DrawUi() {
        SceneLook look;
        look.sky.enabled = false;
        look.sky.clearColour = glm::vec4(0, 0, 0, 1);
        renderer_->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), look);
        ui->Draw();
        renderer_->EndFrame();
        return renderer_->ReadPixels();
    }

    static Window* window_;
    static Renderer* renderer_;
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Engine engine;
    std::unique_ptr<UIRenderer> ui;
    Scene* scene = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

Window* UIRendererTest::window_ = nullptr;
Renderer* UIRendererTest::renderer_ = nullptr;

// Runs of pixels between "off" and "on" along one row: the width of every blurred edge it crosses.
std::vector<int> EdgeBands(const PixelBuffer& p, int y, int x0, int x1) {
    std::vector<int> bands;
    int run = 0;
    for (int x = x0; x < x1; ++x) {
        const int v = p.At(x, y).x;
        if (v > 24 && v < 231) {
            ++run;
        } else if (run > 0) {
            bands.push_back(run);
            run = 0;
        }
    }
    if (run > 0) bands.push_back(run);
    return bands;
}

TEST_F(UIRendererTest, LabelTextHasSharpEdgesAtSmallAndLargeSizesAndScales) {
    struct Case {
        float fontSize;
        float scale;  // the node's own scale, as a popping title tweens it
    };
    for (Case c : {Case{22.0f, 1.0f}, Case{60.0f, 1.0f}, Case{20.0f, 3.0f}}) {
        SCOPED_TRACE("size " + std::to_string(c.fontSize) + " scale " + std::to_string(c.scale));
        UIRect* r = Node({120, 160}, {220, 120});
        r->transform().SetLocalScale({c.scale, c.scale, 1.0f});
        auto* label = r->gameObject().AddComponent<Label>();
        label->text = "I I I I";
        label->fontSize = c.fontSize;
        label->alignment = Label::Alignment::MiddleCenter;
        label->wordWrap = false;
        PixelBuffer p = DrawUi();
        int bright = 0, edges = 0, widest = 0;
        // Rows through the middle of the capitals cross their vertical strokes only.
        for (int y = 158; y <= 162; ++y) {
            for (int x = 0; x < kWidth; ++x) bright += p.At(x, y).x >= 231 ? 1 : 0;
            for (int band : EdgeBands(p, y, 0, kWidth)) {
                ++edges;
                widest = std::max(widest, band);
            }
        }
        EXPECT_GE(bright, 5 * 4) << "every stroke is solid inside";
        EXPECT_GE(edges, 5 * 8) << "each row crosses the eight edges of four strokes";
        EXPECT_LE(widest, 2) << "a glyph edge blurs over at most two pixels";
        Destroy(&r->gameObject());
        engine.Frame(0.02f);
    }
}

TEST_F(UIRendererTest, OutlineLayerDrawsBeneathTheFill) {
    auto* label = Node({120, 160}, {220, 120})->gameObject().AddComponent<Label>();
    label->text = "I";
    label->fontSize = 100.0f;
    label->alignment = Label::Alignment::MiddleCenter;
    label->color = glm::vec4(1.0f);
    label->effect = Label::Effect::Outline;
    label->effectColor = glm::vec4(1, 0, 0, 1);
    label->outlineWidth = 4.0f;
    PixelBuffer p = DrawUi();
    // Along the middle row: black, red outline, white stroke, red outline, black.
    int firstRed = -1, firstWhite = -1, lastWhite = -1, lastRed = -1;
    for (int x = 0; x < kWidth; ++x) {
        const glm::u8vec4 c = p.At(x, 160);
        if (Close(c, {255, 0, 0}, 40)) {
            if (firstRed < 0) firstRed = x;
            lastRed = x;
        }
        if (Close(c, {255, 255, 255}, 30)) {
            if (firstWhite < 0) firstWhite = x;
            lastWhite = x;
        }
    }
    ASSERT_GE(firstWhite, 0) << "the fill shows";
    ASSERT_GE(firstRed, 0) << "the outline shows";
    EXPECT_LT(firstRed, firstWhite);
    EXPECT_GT(lastRed, lastWhite);
    EXPECT_NEAR(firstWhite - firstRed, 4, 2) << "outline width in pixels";
}

TEST_F(UIRendererTest, RotatedImageCornersLandWhereTheDrawListPutsThem) {
    Image* image = Box({120, 160}, {140, 60}, {0, 1, 0, 1});
    image->transform().SetLocalEulerAngles({0, 0, 30});
    image->Rect()->SetPivot({0.3f, 0.5f});
    PixelBuffer p = DrawUi();
    ASSERT_EQ(ui->LastList().Size(), 1u);
    const UIDrawList::Quad& q = ui->LastList().Quads()[0];
    glm::vec2 centre(0.0f);
    for (glm::vec2 c : q.pos) centre += c * 0.25f;
    // Not axis-aligned: a rotated rectangle has no two corners on one row.
    EXPECT_GT(std::abs(q.pos[0].y - q.pos[1].y), 20.0f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        const glm::vec2 towards = glm::normalize(centre - q.pos[i]);
        const glm::vec2 inside = q.pos[i] + towards * 8.0f;
        const glm::vec2 outside = q.pos[i] - towards * 8.0f;
        EXPECT_TRUE(Is(p.At(int(inside.x), int(inside.y)), {0, 255, 0}, 8));
        EXPECT_TRUE(Is(p.At(int(outside.x), int(outside.y)), {0, 0, 0}, 8));
    }
}

TEST_F(UIRendererTest, GrayscaleAmountBlendsTowardsLuminance) {
    struct Case {
        float amount;
        glm::ivec3 expected;
    };
    // Red's luminance is 0.299: 76 of 255.
    const Case cases[] = {{0.0f, {255, 0, 0}}, {0.5f, {166, 38, 38}}, {1.0f, {76, 76, 76}}};
    std::vector<Image*> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(Box({40.0f + 80.0f * static_cast<float>(i), 100.0f}, {60, 60}, {1, 0, 0, 1}));
        images.back()->SetMaterialFloat("_GrayscaleAmount", cases[i].amount);
    }
    // A picture with its own colours goes grey too (the greyed-out button look).
    PictureLibrary::Add("test_badge", [](int n) {
        SpriteCanvas canvas(n, n);
        canvas.Outlined(
            [](glm::vec2 p) {
                return SpriteShapes::Circle(p, {0, 0}, 0.8f);
            },
            SpriteCanvas::Rgb(0xF6A81C), SpriteCanvas::Rgb(0xB9770E));
        SpriteGenerator::Sprite sprite;
        sprite.image = canvas.ToImage();
        return sprite;
    });
    PictureLibrary::InstallUISprites(UITextureRegistry::Instance());
    Image* coin = Box({120, 220}, {80, 80}, {1, 1, 1, 1});
    coin->SetSprite("test_badge");
    coin->SetMaterialFloat("_GrayscaleAmount", 1.0f);
    PixelBuffer p = DrawUi();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].amount);
        EXPECT_TRUE(Is(p.At(40 + 80 * i, 100), cases[i].expected, 3));
    }
    const glm::u8vec4 c = p.At(120, 220);
    EXPECT_GT(c.x, 40) << "the coin is drawn";
    EXPECT_NEAR(c.x, c.y, 2);
    EXPECT_NEAR(c.y, c.z, 2);
}

TEST_F(UIRendererTest, RegistryTextureChangesReachTheScreenAndForgottenOnesAreFreed) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    const auto solid = [](int size, glm::u8vec4 colour) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < size * size; ++i) px.insert(px.end(), {colour.x, colour.y, colour.z, colour.w});
        return px;
    };
    const UITextureId id = registry.AddTexture("uirenderer_test_swatch", 4, 4,
                                               UITextureRegistry::Format::RGBA8, solid(4, {255, 0, 0, 255}));
    registry.AddSprite("uirenderer_test_swatch", id);
    Image* image = Box({120, 160}, {100, 100}, {1, 1, 1, 1});
    image->SetSprite("uirenderer_test_swatch");

    EXPECT_TRUE(Is(DrawUi().At(120, 160), {255, 0, 0}));
    EXPECT_TRUE(Is(DrawUi().At(120, 160), {255, 0, 0}));
    const int uploads = ui->GetStats().uploads;
    EXPECT_EQ(ui->GetStats().updates, 0) << "an unchanged image is not uploaded again";

    registry.AddTexture("uirenderer_test_swatch", 4, 4, UITextureRegistry::Format::RGBA8,
                        solid(4, {0, 0, 255, 255}));
    EXPECT_TRUE(Is(DrawUi().At(120, 160), {0, 0, 255}));
    EXPECT_EQ(ui->GetStats().updates, 1);
    // A new size needs a new texture; the sprite still covers the whole image.
    registry.AddTexture("uirenderer_test_swatch", 8, 8, UITextureRegistry::Format::RGBA8,
                        solid(8, {0, 255, 0, 255}));
    EXPECT_TRUE(Is(DrawUi().At(120, 160), {0, 255, 0}));
    EXPECT_EQ(ui->GetStats().updates, 2);
    EXPECT_EQ(ui->GetStats().uploads, uploads);

    // A registry reload forgets every image: their GPU copies go with them on the next frame.
    registry.Clear();
    image->SetSprite(0);
    DrawUi();
    EXPECT_EQ(ui->GetStats().freed, uploads);
    PictureLibrary::RegisterUISprites(registry);
}

TEST_F(UIRendererTest, FreedPixelsStayOnScreenAndAReplacementBringsNewOnes) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    const auto solid = [](int size, glm::u8vec4 colour) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < size * size; ++i) px.insert(px.end(), {colour.x, colour.y, colour.z, colour.w});
        return px;
    };
    const char* name = "uirenderer_test_freed";
    const UITextureId id =
        registry.AddTexture(name, 4, 4, UITextureRegistry::Format::RGBA8, solid(4, {255, 0, 0, 255}));
    registry.AddSprite(name, id);
    Image* image = Box({120, 160}, {100, 100}, {1, 1, 1, 1});
    image->SetSprite(name);

    // Off (the default): the registry keeps its pixels after the upload.
    EXPECT_TRUE(Is(DrawUi().At(120, 160), {255, 0, 0}));
    EXPECT_EQ(registry.GetTexture(id)->pixels.size(), 4u * 4u * 4u);
    EXPECT_FALSE(registry.GetTexture(id)->pixelsReleased);

    // On: the next upload frees them, and the picture stays on screen frame after frame.
    registry.SetFreesUploadedPixels(true);
    registry.AddTexture(name, 4, 4, UITextureRegistry::Format::RGBA8, solid(4, {0, 0, 255, 255}));
    const int updates = ui->GetStats().updates;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Is(DrawUi().At(120, 160), {0, 0, 255})) << "frame " << frame;
        EXPECT_TRUE(registry.GetTexture(id)->pixels.empty());
        EXPECT_TRUE(registry.GetTexture(id)->pixelsReleased);
        EXPECT_EQ(registry.GetTexture(id)->width, 4) << "the size stays for the sprites";
    }
    EXPECT_EQ(ui->GetStats().updates, updates + 1) << "one upload of the blue picture";

    // A replacement brings new pixels: uploaded (a new size too) and freed in turn.
    registry.AddTexture(name, 8, 8, UITextureRegistry::Format::RGBA8, solid(8, {0, 255, 0, 255}));
    EXPECT_FALSE(registry.GetTexture(id)->pixelsReleased);
    EXPECT_TRUE(Is(DrawUi().At(120, 160), {0, 255, 0}));
    EXPECT_TRUE(registry.GetTexture(id)->pixelsReleased);

    // A second renderer of the same registry has nothing to upload from: plain colour (the image's
    // white), never garbage or a crash.
    UIRenderer other(*renderer_);
    EXPECT_FALSE(other.TextureFor(id).IsValid());
    EXPECT_TRUE(ui->TextureFor(id).IsValid()) << "the renderer that uploaded it still has it";
    image->SetSprite(0);
    registry.SetFreesUploadedPixels(false);
}

TEST_F(UIRendererTest, ClipRectsHoldAndQuadsKeepTheirOrder) {
    UIDrawList list;
    auto quad = [&](glm::vec4 rect, glm::vec4 colour) -> UIDrawList::Quad& {
        UIDrawList::Quad& q = list.Add();
        q.pos[0] = {rect.x, rect.y};
        q.pos[1] = {rect.z, rect.y};
        q.pos[2] = {rect.z, rect.w};
        q.pos[3] = {rect.x, rect.w};
        q.color = colour;
        return q;
    };
    quad({10, 10, 200, 200}, {1, 0, 0, 1});
    quad({50, 50, 120, 120}, {0, 0, 1, 1});  // later: on top of the red
    UIDrawList::Quad& clipped = quad({0, 0, 240, 320}, {1, 1, 0, 1});
    clipped.hasClip = true;
    clipped.clip = {150, 220, 200, 260};
    // A radial fill's last wedge: a triangle that repeats its last corner.
    UIDrawList::Quad& wedge = quad({20, 240, 100, 300}, {0, 1, 0, 1});
    wedge.pos[3] = wedge.pos[2];

    SceneLook look;
    look.sky.enabled = false;
    look.sky.clearColour = glm::vec4(0, 0, 0, 1);
    renderer_->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), look);
    ui->DrawList(list);
    renderer_->EndFrame();
    PixelBuffer p = renderer_->ReadPixels();
    EXPECT_TRUE(Is(p.At(30, 30), {255, 0, 0}));
    EXPECT_TRUE(Is(p.At(80, 80), {0, 0, 255}));
    EXPECT_TRUE(Is(p.At(175, 240), {255, 255, 0}));  // inside the clip
    EXPECT_TRUE(Is(p.At(145, 240), {0, 0, 0}));      // just outside it
    EXPECT_TRUE(Is(p.At(175, 265), {0, 0, 0}));
    EXPECT_TRUE(Is(p.At(175, 150), {255, 0, 0}));  // the red under the clipped quad is untouched
    // The wedge is the triangle top-left, top-right, bottom-right: above its diagonal only.
    EXPECT_TRUE(Is(p.At(90, 250), {0, 255, 0}));
    EXPECT_TRUE(Is(p.At(30, 290), {0, 0, 0}));
}

TEST_F(UIRendererTest, RenderSystemDrawsCanvasesOverTheSceneAndTheJoystickWhenVisible) {
    RenderSystem render(*renderer_);
    engine.AddSystem(render);
    GameObject* world = scene->CreateObject("Wall");
    auto* wall = world->AddComponent<MeshRenderer>();
    wall->mesh.kind = MeshShape::Kind::Box;
    wall->mesh.size = glm::vec3(5.0f);
    // Between the default camera (0, 8, -12) and what it looks at, close enough to fill the view.
    world->transform().SetPosition({0.0f, 5.0f, -7.5f});
    wall->material.colour = {0.8f, 0.1f, 0.1f, 1.0f};
    wall->material.unlit = true;
    Box({60, 60}, {80, 80}, {0, 0, 1, 1});
    Box({90, 90}, {80, 80}, {1, 1, 0, 0.5f});  // half see-through, over the blue
    auto* stickObject = scene->CreateObject("Stick");
    auto* stick = stickObject->AddComponent<OnScreenJoystick>();
    stick->fixed = true;
    stick->fixedCenter = {170, 240};
    stick->radius = 40.0f;
    stick->SetEnabled(false);
    stick->SetEnabled(true);  // takes the fields

    engine.Frame(0.02f);
    PixelBuffer p = renderer_->ReadPixels();
    const glm::ivec3 red(204, 26, 26);
    EXPECT_TRUE(Is(p.At(200, 40), red, 4)) << "the scene fills the screen behind the UI";
    EXPECT_TRUE(Is(p.At(40, 40), {0, 0, 255}));
    EXPECT_TRUE(Is(p.At(120, 120), {229, 141, 13}, 4)) << "yellow at half over the red scene";
    EXPECT_TRUE(Is(p.At(75, 75), {128, 128, 128}, 4)) << "yellow at half over the blue";
    // The joystick: the ring's line brightens the scene, its handle sits on the base's centre.
    const glm::u8vec4 handle = p.At(170, 240);
    EXPECT_GT(handle.y, red.y + 60);
    const glm::u8vec4 ring = p.At(170 + 40, 240);  // on the ring's line (1.1 radius x 0.9 of the picture)
    EXPECT_GT(ring.y, red.y + 60);
    EXPECT_TRUE(Is(p.At(170, 240 - 60), red, 4)) << "nothing beyond the ring";

    stick->SetEnabled(false);
    engine.Frame(0.02f);
    EXPECT_TRUE(Is(renderer_->ReadPixels().At(170, 240), red, 4)) << "a disabled stick is not drawn";
    engine.RemoveSystem(render);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Phones get OpenGL ES: the distance-field text and the grey blend must come out the same there.
TEST(UIRendererGles, TextStaysSharpAndGreyStaysGreyUnderEs) {
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    Window::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.api = Window::Api::GLES30;
    std::unique_ptr<Window> window = Window::Create(o);
    if (!window) GTEST_SKIP() << "the driver refused an OpenGL ES 3.0 context; nothing to check here";
    std::unique_ptr<Renderer> renderer = Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->IsGles());
    renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Canvas::SetScreenSize(glm::vec2(kWidth, kHeight));
    Engine engine;
    Scene& scene = engine.CreateScene("UI");
    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>()->referenceResolution = glm::vec2(kWidth, kHeight);
    auto node = [&](glm::vec2 centre, glm::vec2 size) {
        auto* r = scene.CreateObject("Node", &canvasObject->transform())->AddComponent<UIRect>();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetAnchoredPosition({centre.x, static_cast<float>(kHeight) - centre.y});
        r->SetSizeDelta(size);
        return r;
    };
    auto* label = node({120, 100}, {220, 100})->gameObject().AddComponent<Label>();
    label->text = "I I I I";
    label->fontSize = 48.0f;
    label->alignment = Label::Alignment::MiddleCenter;
    auto* grey = node({120, 240}, {80, 80})->gameObject().AddComponent<Image>();
    grey->SetColor({1, 0, 0, 1});
    grey->SetMaterialFloat("_GrayscaleAmount", 1.0f);
    {
        UIRenderer ui(*renderer);
        SceneLook look;
        look.sky.enabled = false;
        look.sky.clearColour = glm::vec4(0, 0, 0, 1);
        renderer->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), look);
        ui.Draw();
        renderer->EndFrame();
        PixelBuffer p = renderer->ReadPixels();
        int edges = 0, widest = 0, bright = 0;
        for (int x = 0; x < kWidth; ++x) bright += p.At(x, 100).x >= 231 ? 1 : 0;
        for (int band : EdgeBands(p, 100, 0, kWidth)) {
            ++edges;
            widest = std::max(widest, band);
        }
        EXPECT_GE(edges, 8);
        EXPECT_LE(widest, 2);
        EXPECT_GE(bright, 8);
        EXPECT_TRUE(Is(p.At(120, 240), {76, 76, 76}));
    }
    for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
}

}  // namespace
}  // namespace eng
