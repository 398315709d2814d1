// Cost of the UI pass in a real window: a shop-sized screen (about 150 widgets: sliced panels, icons, some
// greyed out, and labels) built into a draw list and submitted through UIRenderer, alone and as a whole
// frame over a cleared screen.
//
// Needs a display. Run it as:   scripts/with-display build/release/bench/uipass_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hud/GamePictures.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/UIRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/window/Window.h"

namespace {

using namespace eng;

// Set-up can fail without a display, so it lives in Open() and reports by return value. Members
// are destroyed in reverse order, which puts the UI renderer before the renderer it was built on,
// and that before the window.
struct Screen {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UIRenderer> ui;
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Engine engine;
    Scene* scene = nullptr;
    GameObject* canvas = nullptr;
    SceneLook look;

    UIRect* Node(GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* o = scene->CreateObject("Node", &parent->transform());
        auto* r = o->AddComponent<UIRect>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r;
    }

    // Meant to be called once, on a fresh object. A false return leaves it partly filled, with no
    // scene or UI renderer, so the caller must discard it.
    bool Open() {
        Debug::SetEchoToStderr(false);
        Window::Options o;
        // With vsync on, a frame could wait for the display's refresh and the timings would show
        // that wait instead of the work.
        o.vsync = false;
        window = Window::Create(o);
        if (!window) return false;
        renderer = Renderer::Create();
        if (!renderer) return false;
        // The renderer gets both the drawable size and the window size, since the two can differ
        // on a high-density display. The canvas below is given the window size, matching the
        // second argument.
        renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));
        Canvas::SetScreenSize(glm::vec2(window->Size()));
        brawl::RegisterGamePictures();  // the icons below are the game's
        // This follows the registration of the game's pictures so that they are among the sprites
        // handed to the UI; the names used below have to resolve.
        PictureLibrary::RegisterUISprites(UITextureRegistry::Instance());
        ui = std::make_unique<UIRenderer>(*renderer);
        look.sky.enabled = false;
        scene = &engine.CreateScene("Bench");
        canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        const char* icons[] = {"coin", "heart", "star", "lock", "check"};
        // A 6 by 6 grid of buttons, filled row by row: b = 8 is column 2, row 1, at (-80, 470). A
        // button brings a panel, an icon, a price and a badge, so 36 of them make 144 widgets.
        for (int b = 0; b < 36; ++b) {
            const glm::vec2 pos(-400.0f + 160.0f * static_cast<float>(b % 6),
                                700.0f - 230.0f * static_cast<float>(b / 6));
            UIRect* button = Node(canvas, pos, {150, 210});
            auto* panel = button->gameObject().AddComponent<Image>();
            panel->SetSprite("panel");
            panel->imageType = Image::Type::Sliced;
            auto* icon = Node(&button->gameObject(), {0, 25}, {110, 110})->gameObject().AddComponent<Image>();
            // The five icons repeat in turn, so neighbours in a row use different pictures. Every
            // third one is greyed, 12 of the 36, which mixes material settings within the list.
            icon->SetSprite(icons[b % 5]);
            if (b % 3 == 0) icon->SetMaterialFloat("_GrayscaleAmount", 1.0f);
            auto* price =
                Node(&button->gameObject(), {0, -70}, {140, 50})->gameObject().AddComponent<Label>();
            price->text = std::to_string(100 * (b + 1));
            price->fontSize = 36.0f;
            price->alignment = Label::Alignment::MiddleCenter;
            price->effect = Label::Effect::Outline;
            auto* badge = Node(&button->gameObject(), {55, 85}, {36, 36})->gameObject().AddComponent<Image>();
            badge->SetSprite("circle");
        }
        // The first frame bakes the font and uploads the pictures: not what a frame costs afterwards.
        renderer->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), look);
        // Drawing has to fall between BeginFrame and EndFrame, here as in the benchmarks below.
        ui->Draw();
        renderer->EndFrame();
        return true;
    }
};

// The outcome of the first call is kept, including a failure: a null result is returned again
// without another attempt to open a window. A screen that opened is deliberately left undeleted,
// so it lives until the process ends.
Screen* Shared() {
    static Screen* screen = [] {
        auto* s = new Screen();
        if (!s->Open()) {
            delete s;
            return static_cast<Screen*>(nullptr);
        }
        return s;
    }();
    return screen;
}

// Times the start of the frame, the building of the list and its submission. Ending the frame is
// left out, while BM_UIPassFrame includes it.
void BM_UIPassSubmit(benchmark::State& state) {
    Screen* s = Shared();
    if (s == nullptr) {
        // SkipWithError does not leave the function, so the return is needed to keep the null
        // screen from being used.
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    for (auto _ : state) {
        s->renderer->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), s->look);
        s->ui->Draw();
        // EndFrame must still run to close the frame before the next BeginFrame, but its cost is
        // kept off the clock.
        state.PauseTiming();
        s->renderer->EndFrame();
        state.ResumeTiming();
    }
    // Both counters describe the last frame drawn, so they are read after the loop.
    state.counters["quads"] = static_cast<double>(s->ui->LastList().Size());
    state.counters["drawCalls"] = s->renderer->LastFrameStats().drawCalls;
}

// The widgets' share of the submission: building the list alone.
void BM_UIBuildList(benchmark::State& state) {
    // Nothing is rendered here, but the shared screen is still needed because it owns the canvas
    // that BuildAll walks.
    Screen* s = Shared();
    if (s == nullptr) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    UIDrawList list;
    for (auto _ : state) {
        Canvas::BuildAll(list);
        benchmark::DoNotOptimize(list.Quads().data());
    }
}

// Handing a built list to the renderer alone.
void BM_UISubmitList(benchmark::State& state) {
    Screen* s = Shared();
    if (s == nullptr) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    UIDrawList list;
    // Built once, outside the timed loop: the same list is submitted again in each iteration, so
    // no layout or list building enters the result.
    Canvas::BuildAll(list);
    for (auto _ : state) {
        s->renderer->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), s->look);
        s->ui->DrawList(list);
        state.PauseTiming();
        s->renderer->EndFrame();
        state.ResumeTiming();
    }
}

void BM_UIPassFrame(benchmark::State& state) {
    Screen* s = Shared();
    if (s == nullptr) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    for (auto _ : state) {
        s->renderer->BeginFrame(glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(0.0f), s->look);
        s->ui->Draw();
        s->renderer->EndFrame();
        // Finish comes inside the timed part so that an iteration also covers the work the
        // renderer still had pending, not just the handing over of commands.
        s->renderer->Finish();
    }
}

}  // namespace

// The iteration counts are fixed, so the library does not search for one by repeated trial runs.
BENCHMARK(BM_UIPassSubmit)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_UIBuildList)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_UISubmitList)->Unit(benchmark::kMicrosecond)->Iterations(300);
// Wall-clock time is used because time spent waiting for the graphics work would hardly show as
// CPU time.
BENCHMARK(BM_UIPassFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);
