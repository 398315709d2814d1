// The game's look with its HUD: a small arena (ground, props, blob shadows) with a hit-spark burst, a
// dust puff and a thrown rock's trail from the shipped effect templates, under a HUD of a coin panel with a
// filled-in "{0}" counter, a button, a greyed-out button and the on-screen joystick. The picture is kept in
// the test build folder (hud_scene.png) for people to look at; the checks make sure each ingredient is really
// on screen.
#include <gtest/gtest.h>

#include "hud/GamePictures.h"

#include <filesystem>
#include <memory>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Environment.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UIRect.h"
#include "platform/window/Window.h"
#include "support/TestWindow.h"

namespace eng {
namespace {

// Renders one composed scene in a real window and judges it by reading pixels back. The fixture
// owns the window, renderer, render system and engine, and its helpers build props and HUD nodes;
// the test places them, runs six frames, saves a screenshot and then samples colours at computed
// positions. Those sample points repeat numbers from the layout, such as icon offsets, the hit
// position and the joystick centre, so moving an element means updating its check too.
class HudScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        brawl::RegisterGamePictures();  // the HUD's coin and hearts
        Time::Reset();
        // A fixed seed keeps random draws the same from run to run, which the pixel counts for the
        // sparks rely on.
        Random::Seed(3);
        // A failure here ends SetUp before the render system exists, and render stays null.
        ASSERT_TRUE(target.Open());
        window = target.window.get();
        renderer = target.renderer.get();
        Canvas::SetScreenSize(target.ScreenSize());
        render = std::make_unique<RenderSystem>(*renderer);
        engine.AddSystem(*render);
        scene = &engine.CreateScene("Hud");
    }
    // The order follows the dependencies: scenes go while the render system is still attached,
    // then the system leaves the engine and is destroyed, then the renderer it refers to, and the
    // window last.
    void TearDown() override {
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        // Null when the window could not be opened, since TearDown still runs after a failed
        // SetUp.
        if (render) engine.RemoveSystem(*render);
        render.reset();
        target.renderer.reset();
        target.window.reset();
    }

    // The position is the point on the ground where the prop stands, not its centre. Width and
    // height also feed the radius and height fields, so one size serves every shape: the hero's
    // {0.8, 1.7, 0.8} becomes radius 0.4 and height 1.7.
    MeshRenderer* Prop(const char* name, MeshShape::Kind kind, glm::vec3 at, glm::vec3 size, glm::vec3 colour,
                       float shadow) {
        GameObject* o = scene->CreateObject(name);
        o->transform().SetPosition(at);
        auto* m = o->AddComponent<MeshRenderer>();
        m->mesh.kind = kind;
        m->mesh.size = size;
        m->mesh.radius = size.x * 0.5f;
        m->mesh.height = size.y;
        // Lifts the mesh by half its height so its base rests at the given position; the 1.2 high
        // crate is raised by 0.6.
        m->offset = glm::vec3(0.0f, size.y * 0.5f, 0.0f);
        m->material.colour = glm::vec4(colour, 1.0f);
        m->blobShadow = shadow;
        return m;
    }
    // A HUD node anchored to a corner of the canvas (canvas units of the 1080 x 1920 reference).
    UIRect* Node(Transform& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        GameObject* o = scene->CreateObject("Node", &parent);
        auto* r = o->AddComponent<UIRect>();
        r->SetAnchors(anchor, anchor);
        // With the pivot equal to the anchor, the position is an inset from that same corner or
        // edge: {-36, -52} at {1, 1} puts the node's top right corner 36 left of and 52 below the
        // parent's.
        r->SetPivot(anchor);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }
    Label* Text(Transform& parent, const std::string& text, float size) {
        UIRect* r = Node(parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Replaces the zero size passed above, so the text is aligned within the whole parent.
        r->StretchToParent();
        auto* l = r->gameObject().AddComponent<Label>();
        l->text = text;
        l->fontSize = size;
        l->alignment = Label::Alignment::MiddleCenter;
        l->effect = Label::Effect::Shadow;
        l->effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.35f);
        l->shadowOffset = glm::vec2(0.0f, 4.0f);
        // The label covers its parent, so as a raycast target it could take presses meant for the
        // button beneath.
        l->raycastTarget = false;
        return l;
    }
    Image* Sprite(UIRect* r, const std::string& sprite, glm::vec4 colour,
                  Image::Type type = Image::Type::Simple) {
        auto* i = r->gameObject().AddComponent<Image>();
        i->SetSprite(sprite);
        i->imageType = type;
        i->SetColor(colour);
        return i;
    }

    test_support::TestWindow target;
    Window* window = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<RenderSystem> render;
    // Declared before the engine, so it is constructed first and destroyed after it.
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(HudScene, ArenaWithEffectsUnderACleanHud) {
    AssetDatabase db(BRAWL_SOURCE_ASSETS);
    AssetDatabase::SetCurrent(&db);

    GameObject* cameraObject = scene->CreateObject("Camera");
    cameraObject->AddComponent<Camera>()->fieldOfView = 50.0f;
    // Kept in a variable because the spark check projects the hit point through the same pose.
    const Pose pose = CameraMath::LookAt({0.0f, 7.0f, -9.0f}, {0.0f, 0.8f, 1.5f});
    cameraObject->transform().SetPositionAndRotation(pose.position, pose.rotation);
    auto* environment = scene->CreateObject("Environment")->AddComponent<Environment>();
    environment->fog.enabled = true;
    // Matching the horizon lets distant ground fade into the sky without a visible seam. Fog
    // starts at 18 units, beyond the boss, the farthest prop at about 16 from the camera.
    environment->fog.colour = environment->sky.horizon;
    environment->fog.startDistance = 18.0f;
    environment->fog.endDistance = 45.0f;

    using Kind = MeshShape::Kind;
    // The plane reaches 100 units from the origin, well past the 45 where the fog ends, so its
    // border does not show.
    Prop("Ground", Kind::Plane, {0, 0, 0}, {200, 0, 200}, {0.42f, 0.72f, 0.36f}, 0.0f)->offset =
        glm::vec3(0.0f);
    Prop("Crate", Kind::RoundedBox, {-2.4f, 0, 2.5f}, {1.2f, 1.2f, 1.2f}, {0.86f, 0.6f, 0.34f}, 0.9f);
    Prop("Barrel", Kind::Cylinder, {2.6f, 0, 3.2f}, {0.9f, 1.2f, 0.9f}, {0.3f, 0.52f, 0.8f}, 0.7f);
    Prop("Hero", Kind::Capsule, {-0.6f, 0, 0.2f}, {0.8f, 1.7f, 0.8f}, {0.95f, 0.3f, 0.28f}, 0.6f);
    Prop("Boss", Kind::Capsule, {1.2f, 0, 5.5f}, {1.6f, 3.0f, 1.6f}, {0.6f, 0.42f, 0.85f}, 1.2f);
    Prop("Rock", Kind::Sphere, {3.8f, 0, 0.4f}, {0.9f, 0.9f, 0.9f}, {0.6f, 0.6f, 0.62f}, 0.5f);

    // A hit on the boss and the dust of the hero's landing, a few frames into their lives.
    auto sparks = db.Load<Template>("templates/effects/HitSparks.json");
    auto dust = db.Load<Template>("templates/effects/DustPuff.json");
    // This point lies just in front of the boss, whose 0.8 radius ends at z = 4.7 on the near
    // side. The spark check below repeats the same coordinates.
    Instantiate(*sparks, glm::vec3(0.9f, 1.9f, 4.3f), glm::quat(1, 0, 0, 0));
    Instantiate(*dust, glm::vec3(-1.5f, 0.05f, -0.5f), glm::quat(1, 0, 0, 0));

    // The HUD.
    GameObject* canvasObject = scene->CreateObject("HUD");
    canvasObject->AddComponent<Canvas>();
    Transform& hud = canvasObject->transform();
    UIRect* coins = Node(hud, {0, 1}, {36, -40}, {300, 110});
    Sprite(coins, "panel", {0.13f, 0.16f, 0.27f, 0.72f}, Image::Type::Sliced);
    Sprite(Node(coins->transform(), {0, 0.5f}, {14, 0}, {86, 86}), "coin", glm::vec4(1.0f));
    UIRect* countBox = Node(coins->transform(), {0, 0.5f}, {118, 0}, {196, 90});
    Label* count = Text(countBox->transform(), "", 64.0f);
    // Filling the "{0}" pattern must produce exactly the text that is compared at the end.
    count->SetFormatted("{0}", {"1250"});
    count->alignment = Label::Alignment::MiddleLeft;

    UIRect* hearts = Node(hud, {1, 1}, {-36, -52}, {250, 80});
    // Hearts run from right to left. A step of 84 with a width of 74 leaves gaps of 10, and the
    // third ends 242 from the right, within the 250 wide row.
    for (int i = 0; i < 3; ++i)
        Sprite(Node(hearts->transform(), {1, 0.5f}, {-84.0f * static_cast<float>(i), 0}, {74, 74}), "heart",
               glm::vec4(1.0f));

    UIRect* play = Node(hud, {1, 0}, {-48, 80}, {360, 140});
    Image* playImage = Sprite(play, "panel", {0.36f, 0.8f, 0.33f, 1.0f}, Image::Type::Sliced);
    play->gameObject().AddComponent<Button>();
    Text(play->transform(), "PLAY", 64.0f);

    // Sits above the play button, whose top is at 80 + 140 = 220, leaving a gap of 30.
    UIRect* locked = Node(hud, {1, 0}, {-48, 250}, {360, 140});
    Image* lockedImage = Sprite(locked, "panel", {0.98f, 0.62f, 0.2f, 1.0f}, Image::Type::Sliced);
    // The fill is a strong orange, so a button that ignored this setting would clearly fail the
    // grey check.
    lockedImage->SetMaterialFloat("_GrayscaleAmount", 1.0f);
    // The icon is an Image of its own, so it needs the setting as well as the panel.
    Sprite(Node(locked->transform(), {0, 0.5f}, {26, 0}, {84, 84}), "lock", glm::vec4(1.0f))
        ->SetMaterialFloat("_GrayscaleAmount", 1.0f);
    UIRect* shopText = Node(locked->transform(), {1, 0.5f}, {-24, 0}, {230, 120});
    Text(shopText->transform(), "SHOP", 60.0f);

    auto* stick = scene->CreateObject("Stick")->AddComponent<OnScreenJoystick>();
    stick->fixed = true;
    stick->fixedCenter = {110.0f, 840.0f};
    stick->radius = 55.0f;
    // The fields above were assigned after AddComponent, so switching off and on lets the enabling
    // step run with them in place.
    stick->SetEnabled(false);
    stick->SetEnabled(true);

    // A rock the hero threw, flying towards the boss with a trail behind it.
    MeshRenderer* thrown =
        Prop("Thrown", Kind::Sphere, {-0.2f, 1.6f, 1.2f}, {0.5f, 0.5f, 0.5f}, {0.62f, 0.6f, 0.58f}, 0.35f);
    auto trail = db.Load<Template>("templates/effects/Trail.json");
    Instantiate(*trail, &thrown->transform());
    // Six steps of 0.02 s also age the sparks and dust by 0.12 s. The rock moves before each
    // frame, giving the trail a path to follow, and ends at t = 0.1 at (0.2, 1.75, 2.4).
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        thrown->transform().SetPosition(glm::vec3(-0.2f, 1.6f, 1.2f) + glm::vec3(4.0f, 1.5f, 12.0f) * t);
        engine.Frame(0.02f);
    }
    PixelBuffer p = renderer->ReadPixels();
    const std::filesystem::path shot = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "hud_scene.png";
    // Saved ahead of the pixel checks, so the picture is there to look at even when they fail.
    EXPECT_TRUE(renderer->SaveScreenshotPng(shot.string()));
    // The database is a local variable, so the global pointer is cleared before the ASSERT below
    // can return early.
    AssetDatabase::SetCurrent(nullptr);

    ASSERT_FALSE(p.IsEmpty());
    const float unit = static_cast<float>(window->Size().x) / 1080.0f;  // screen units per canvas unit
    // Framebuffer pixels per screen unit, which is 2 on a display with doubled density. Positions
    // stay in screen units until the lambda below converts them.
    const float pixels = static_cast<float>(p.width) / static_cast<float>(window->Size().x);
    auto at = [&](glm::vec2 screen) { return p.At(int(screen.x * pixels), int(screen.y * pixels)); };
    auto centre = [&](UIRect* r) {
        // The rectangle holds two opposite corners, x and y then z and w, rather than a corner and
        // a size.
        const glm::vec4 s = r->ScreenRect();
        return glm::vec2((s.x + s.z) * 0.5f, (s.y + s.w) * 0.5f);
    };
    // The coin is gold, the counter's digits are white on the dark panel.
    const glm::vec4 coinRect = coins->ScreenRect();
    // The icon starts 14 units into the panel and is 86 wide, so its middle is at 14 + 43 = 57
    // canvas units.
    const glm::u8vec4 coin = at({coinRect.x + (14 + 43) * unit, (coinRect.y + coinRect.w) * 0.5f});
    EXPECT_GT(coin.x, 180);
    // The dark panel has more blue than red, so a missing coin fails here. The channels promote to
    // int, so adding 80 cannot wrap.
    EXPECT_GT(coin.x, coin.z + 80);
    int white = 0;
    const glm::vec4 digits = countBox->ScreenRect();
    // Steps by whole screen units, not pixels, so the count does not grow with display density.
    for (float y = digits.y; y < digits.w; y += 1.0f)
        for (float x = digits.x; x < digits.z; x += 1.0f) {
            const glm::u8vec4 c = at({x, y});
            white += (c.x > 235 && c.y > 235 && c.z > 235) ? 1 : 0;
        }
    EXPECT_GT(white, 200) << "the filled-in counter shows";
    EXPECT_EQ(count->Text(), "1250");
    // The live button keeps its green; the greyed one has no colour left.
    const glm::u8vec4 green = at(centre(play) + glm::vec2(-150 * unit, 0));
    EXPECT_GT(green.y, green.x + 60);
    // Chosen to miss the SHOP letters: white text has no colour anyway and would pass without
    // proving the panel was greyed.
    const glm::u8vec4 grey = at(centre(locked) + glm::vec2(120 * unit, -40 * unit));
    // The two comparisons together force all three channels level; 3 steps allow for rounding.
    EXPECT_NEAR(grey.x, grey.y, 3);
    EXPECT_NEAR(grey.y, grey.z, 3);
    // Both buttons use the "panel" sprite, so this confirms the grey setting stayed with the one
    // image it was set on.
    EXPECT_EQ(playImage->GetMaterialFloat("_GrayscaleAmount"), 0.0f);
    // The sparks are out: hot pixels near the hit that the lit scene alone never makes.
    const CameraLens lens{50.0f, 0.3f, 500.0f};
    const glm::vec3 hit =
        CameraMath::WorldToScreen(pose, lens, glm::vec2(window->Size()), {0.9f, 1.9f, 4.3f});
    int hot = 0;
    for (int dy = -50; dy <= 50; ++dy)
        for (int dx = -50; dx <= 50; ++dx) {
            const glm::u8vec4 c = at({hit.x + static_cast<float>(dx), hit.y + static_cast<float>(dy)});
            hot += (c.x > 235 && c.y > 215) ? 1 : 0;
        }
    EXPECT_GT(hot, 20);
    // The joystick ring brightens the grass under it.
    const glm::u8vec4 ring = at({110.0f + 55.0f * 1.1f * 0.9f, 840.0f});
    const glm::u8vec4 grass = at({110.0f + 120.0f, 840.0f});
    // The sums run over three channels, so 120 means about 40 brighter in each.
    EXPECT_GT(ring.x + ring.y + ring.z, grass.x + grass.y + grass.z + 120);
}

}  // namespace
}  // namespace eng
