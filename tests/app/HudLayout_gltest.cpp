// The HUD of "Main" in a real window on every arena and on three phone shapes (tall 9:21 portrait, the
// usual 9:16, 16:9 landscape): the start window's texts and hand stay inside the screen and clear of the
// hero, every text keeps a contrast of at least 3:1 against the ground behind it, and so does the
// joystick once a finger is down. The pictures are kept in the test build folder (hud_<shape>_<level>.png)
// for people to look at.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppScenarioFixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"
#include "platform/window/Window.h"
#include "support/TestEvents.h"

namespace {

// Whether a graphic can be seen at all: no faded-out group and no zero scale on it or above it.
bool Shown(const eng::UIGraphic& graphic) {
    for (const eng::Transform* t = &graphic.transform(); t != nullptr; t = t->Parent()) {
        if (t->LocalScale().x == 0.0f || t->LocalScale().y == 0.0f) return false;
        const auto* group = t->gameObject().GetComponent<eng::CanvasGroup>();
        if (group != nullptr && group->Enabled() && group->Alpha() <= 0.0f) return false;
    }
    return true;
}

using namespace brawl;

float Luminance(glm::u8vec4 p) {
    auto linear = [](std::uint8_t c) {
        const float s = static_cast<float>(c) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(p.x) + 0.7152f * linear(p.y) + 0.0722f * linear(p.z);
}

float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// Luminances of the pixels of a screen rectangle (x0, y0, x1, y1), clipped to the picture.
std::vector<float> Sample(const eng::PixelBuffer& shot, glm::vec4 r) {
    std::vector<float> out;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(shot.height, static_cast<int>(r.w)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(shot.width, static_cast<int>(r.z)); ++x)
            out.push_back(Luminance(shot.At(x, y)));
    std::sort(out.begin(), out.end());
    return out;
}

float Percentile(const std::vector<float>& sorted, float p) {
    if (sorted.empty()) return 0.0f;
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(p * static_cast<float>(sorted.size())))];
}

bool Overlap(glm::vec4 a, glm::vec4 b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

std::string Text(glm::vec4 r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + ")-(" +
           std::to_string(static_cast<int>(r.z)) + "," + std::to_string(static_cast<int>(r.w)) + ")";
}

class HudLayoutTest : public brawl::testing::AppScenarioTest {
protected:
    // Screen box of the hero: feet to head, shoulder to shoulder, as the camera sees him.
    glm::vec4 HeroBox(glm::vec2 size) {
        const eng::Camera* camera = eng::Camera::Main();
        const glm::vec3 at = GameRoot::Instance().Player()->transform().Position();
        glm::vec4 box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const glm::vec3 corner :
             {glm::vec3(-0.7f, 0, 0), glm::vec3(0.7f, 0, 0), glm::vec3(-0.7f, 2.4f, 0),
              glm::vec3(0.7f, 2.4f, 0), glm::vec3(0, 0, -0.5f), glm::vec3(0, 2.4f, 0.5f)}) {
            const glm::vec3 s =
                eng::CameraMath::WorldToScreen(camera->GetPose(), camera->Lens(), size, at + corner);
            box = {std::min(box.x, s.x), std::min(box.y, s.y), std::max(box.z, s.x), std::max(box.w, s.y)};
        }
        return box;
    }
};

TEST_F(HudLayoutTest, StartWindowAndStickReadOnEveryArenaAndEveryShape) {
    struct Shape {
        const char* name;
        int width, height;
    };
    const Shape shapes[] = {{"tall", 540, 1260}, {"phone", 540, 960}, {"landscape", 960, 540}};
    const int levels[] = {0, 2, 5};  // the meadow, the docks and the snow
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        eng::Window::Options o;
        o.width = shape.width;
        o.height = shape.height;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        std::unique_ptr<eng::Window> window = eng::Window::Create(o);
        ASSERT_NE(window, nullptr);
        std::unique_ptr<eng::Renderer> renderer = eng::Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        const glm::vec2 size(window->Size());
        renderer->Resize(window->DrawableSize(), size);
        eng::RenderSystem render(*renderer);
        engine.AddSystem(render);
        engine.SetHeadless(false);
        eng::Canvas::SetScreenSize(size);
        input.MutableState().SetScreenSize(size);
        const glm::vec4 screenBox{0.0f, 0.0f, size.x, size.y};

        for (const int level : levels) {
            SCOPED_TRACE("level " + std::to_string(level));
            StartLevel(level);
            Frames(20);
            ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::LevelStart);
            const eng::PixelBuffer shot = renderer->ReadPixels();
            ASSERT_EQ(shot.width, shape.width);
            renderer->SaveScreenshotPng(
                (dir / ("hud_" + std::string(shape.name) + "_" + std::to_string(level) + ".png")).string());
            const glm::vec4 hero = HeroBox(size);
            ASSERT_TRUE(Overlap(hero, screenBox)) << "the hero is on screen " << Text(hero);

            int checked = 0;
            std::vector<eng::UIGraphic*> graphics;
            for (eng::Label* label : eng::FindObjectsOfType<eng::Label>()) graphics.push_back(label);
            for (eng::Image* image : eng::FindObjectsOfType<eng::Image>()) graphics.push_back(image);
            for (eng::UIGraphic* graphic : graphics) {
                const eng::UIRect* rect = graphic->GetComponent<eng::UIRect>();
                if (rect == nullptr || graphic->color.w <= 0.0f) continue;  // see-through tap areas
                if (!Shown(*graphic)) continue;  // faded out or shrunk away (an announcement between hits)
                const glm::vec4 r = rect->ScreenRect();
                const std::string what = graphic->gameObject().Name() + " " + Text(r);
                // Markers over the scenery may sit anywhere the scenery is; the rest is the window.
                if (graphic->gameObject().transform().IsChildOf(
                        engine.ActiveScene()->Find("UI/Pointers")->transform()))
                    continue;
                EXPECT_GE(r.x, 0.0f) << what;
                EXPECT_GE(r.y, 0.0f) << what;
                EXPECT_LE(r.z, size.x) << what;
                EXPECT_LE(r.w, size.y) << what;
                EXPECT_FALSE(Overlap(r, hero)) << what << " covers the hero " << Text(hero);
                auto* label = dynamic_cast<eng::Label*>(graphic);
                if (label == nullptr) continue;
                ++checked;
                // The text's darkest edge against the ground just above and below it.
                const std::vector<float> inside = Sample(shot, r);
                std::vector<float> around = Sample(shot, {r.x, r.y - 16.0f, r.z, r.y - 4.0f});
                const std::vector<float> below = Sample(shot, {r.x, r.w + 4.0f, r.z, r.w + 16.0f});
                around.insert(around.end(), below.begin(), below.end());
                std::sort(around.begin(), around.end());
                const float edge = Percentile(inside, 0.03f), fill = Percentile(inside, 0.97f);
                const float ground = Percentile(around, 0.5f);
                EXPECT_GE(Contrast(edge, ground), 3.0f) << what << ": outline against the ground";
                EXPECT_GE(Contrast(fill, edge), 3.0f) << what << ": letters against their outline";
            }
            EXPECT_GE(checked, 1) << "the start window's text was found";

            // The swipe hint's text, as the tutorial shows it over the arena.
            eng::GameObject* swipe = engine.ActiveScene()->Find("UI/Swipe");
            ASSERT_NE(swipe, nullptr);
            swipe->SetActive(true);
            Frames(2);
            {
                const eng::PixelBuffer hintShot = renderer->ReadPixels();
                const eng::GameObject* hint = engine.ActiveScene()->Find("UI/Swipe/Hint");
                ASSERT_NE(hint, nullptr);
                const glm::vec4 r = hint->GetComponent<eng::UIRect>()->ScreenRect();
                EXPECT_GE(r.x, 0.0f) << Text(r);
                EXPECT_LE(r.z, size.x) << Text(r);
                const std::vector<float> inside = Sample(hintShot, r);
                std::vector<float> around = Sample(hintShot, {r.x, r.y - 16.0f, r.z, r.y - 4.0f});
                const std::vector<float> below = Sample(hintShot, {r.x, r.w + 4.0f, r.z, r.w + 16.0f});
                around.insert(around.end(), below.begin(), below.end());
                std::sort(around.begin(), around.end());
                EXPECT_GE(Contrast(Percentile(inside, 0.03f), Percentile(around, 0.5f)), 3.0f)
                    << "the swipe hint";
            }
            swipe->SetActive(false);

            // The stick, once a finger is down, against the ground around it.
            using eng::testinput::Pointer;
            for (const eng::InputEvent& e : eng::testinput::Tap(size.x * 0.5f, size.y * 0.5f, 1)) Send(e);
            Frames(3);
            ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
            const glm::vec2 base(size.x * 0.5f, size.y * 0.8f);
            Send(Pointer(eng::InputEvent::Type::PointerDown, 1, base.x, base.y));
            Send(Pointer(eng::InputEvent::Type::PointerMove, 1, base.x + 30.0f, base.y));
            Frames(2);
            const eng::PixelBuffer stickShot = renderer->ReadPixels();
            renderer->SaveScreenshotPng(
                (dir / ("hud_" + std::string(shape.name) + "_" + std::to_string(level) + "_stick.png"))
                    .string());
            const float reach = 90.0f;  // screen units: past the ring and its edge
            const std::vector<float> stick =
                Sample(stickShot, {base.x - reach, base.y - reach, base.x + reach, base.y + reach});
            std::vector<float> ground =
                Sample(stickShot, {base.x - 2 * reach, base.y - reach, base.x - reach - 10, base.y + reach});
            const std::vector<float> right =
                Sample(stickShot, {base.x + reach + 10, base.y - reach, base.x + 2 * reach, base.y + reach});
            ground.insert(ground.end(), right.begin(), right.end());
            std::sort(ground.begin(), ground.end());
            EXPECT_GE(Contrast(Percentile(stick, 0.02f), Percentile(ground, 0.5f)), 3.0f)
                << "the stick's edge";
            Send(Pointer(eng::InputEvent::Type::PointerUp, 1, base.x + 30.0f, base.y));
            Frames(1);
        }
        engine.RemoveSystem(render);
        engine.SetHeadless(true);
    }
}

}  // namespace
