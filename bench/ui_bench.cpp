// Building the UI draw list of a busy screen: the shop popup over the HUD, about 150 widgets (a third of
// them labels), laid out and turned into quads once per frame, as the renderer will ask for it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UIRect.h"

namespace {

// A single instance serves the benchmarks below: its constructor builds the whole widget tree, and
// the pointers it keeps let a benchmark change or probe that tree later. The runtime is declared
// ahead of the engine, so it is constructed first and destroyed last.
struct Screen {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene* scene = nullptr;
    eng::GameObject* canvas = nullptr;
    eng::Label* coins = nullptr;
    glm::vec2 buttonPoint{0.0f};
    // Images and labels both count as widgets, so a label raises both numbers. The finished tree
    // holds 143 widgets, 62 of them labels; the 27 skin buttons alone bring 81 and 27.
    int widgets = 0;
    int labels = 0;

    // Adds a rectangle that draws nothing by itself; an image or label is put on its object
    // afterwards. The scene must exist first, and the parent must already be in it, because the
    // new object is created straight under the parent's transform.
    eng::UIRect* Node(const std::string& name, eng::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        eng::GameObject* o = scene->CreateObject(name, &parent->transform());
        auto* r = o->AddComponent<eng::UIRect>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r;
    }
    eng::Image* AddImage(eng::UIRect* r) {
        ++widgets;
        return r->gameObject().AddComponent<eng::Image>();
    }
    // The label sits on a child object of its own, centred on the parent. It is taken out of
    // raycasts, so a tap on a button's caption is left for the button beneath it.
    eng::Label* AddLabel(eng::GameObject* parent, const std::string& text, glm::vec2 size) {
        eng::UIRect* r = Node("Label", parent, {0, 0}, size);
        auto* l = r->gameObject().AddComponent<eng::Label>();
        l->SetText(text);
        l->SetFontSize(32.0f);
        l->alignment = eng::Label::Alignment::MiddleCenter;
        l->SetRaycastTarget(false);
        ++widgets;
        ++labels;
        return l;
    }

    // Objects are created parents first, since a node needs its parent's transform. The frame and
    // the throwaway build at the end come after the tree is complete, so first-time work stays out
    // of the measurements.
    Screen() {
        scene = &engine.CreateScene("Bench");
        canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        // HUD: a row of 15 counters (icon, value, caption).
        eng::UIRect* hud = Node("HUD", canvas, {0, 860}, {1080, 120});
        // The group places the counters, which is why they are created at zero. The row just fits:
        // 15 items of 68 plus 14 gaps of 4 make 1076 of the 1080 units.
        hud->gameObject().AddComponent<eng::HorizontalLayoutGroup>()->SetSpacing(4);
        for (int i = 0; i < 15; ++i) {
            eng::UIRect* item = Node("Counter", &hud->gameObject(), {0, 0}, {68, 120});
            AddImage(item)->SetColor({0.2f, 0.2f, 0.2f, 0.6f});
            eng::Label* value = AddLabel(&item->gameObject(), std::to_string(i * 37), {68, 60});
            // The first counter's value label is kept so that a benchmark can rewrite it between
            // builds.
            if (i == 0) coins = value;
            AddLabel(&item->gameObject(), "<b>x</b>", {68, 40});
        }
        // The shop popup.
        eng::UIRect* dim = Node("Dim", canvas, {0, 0}, {0, 0});
        // Stretching replaces the zero size given above: the dimmer takes its extent from the
        // canvas.
        dim->StretchToParent();
        AddImage(dim)->SetColor({0, 0, 0, 0.3f});
        eng::UIRect* panel = Node("Panel", canvas, {0, 0}, {1000, 1500});
        panel->gameObject().AddComponent<eng::CanvasGroup>();
        AddImage(panel);
        AddLabel(&panel->gameObject(), "SKINS", {600, 100});
        for (int t = 0; t < 2; ++t) {
            // The two tabs lie symmetrically about the panel's centre: t = 0 gives x = -250 and t
            // = 1 gives x = 250.
            eng::UIRect* tab = Node("Tab", &panel->gameObject(), {-250.0f + 500.0f * t, 600}, {400, 100});
            AddImage(tab);
            tab->gameObject().AddComponent<eng::Button>();
            AddLabel(&tab->gameObject(), t == 0 ? "HATS" : "OUTFITS", {380, 90});
        }
        eng::UIRect* viewport = Node("Viewport", &panel->gameObject(), {0, 0}, {900, 900});
        AddImage(viewport)->SetColor({1, 1, 1, 0.1f});
        // Three pages of 900 side by side need 2700 units, while the viewport shows 900 of them.
        eng::UIRect* content = Node("Content", &viewport->gameObject(), {0, 0}, {2700, 900});
        // Anchor and pivot both sit at the middle of the left edge, so the strip starts flush with
        // the viewport and runs out to the right. The first page is then the one in view.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->gameObject().AddComponent<eng::HorizontalLayoutGroup>();
        for (int p = 0; p < 3; ++p) {
            eng::UIRect* page = Node("Page", &content->gameObject(), {0, 0}, {900, 900});
            for (int b = 0; b < 9; ++b) {
                // Index to a 3 by 3 grid, filled row by row from the top: b = 5 is column 2, row
                // 1, which gives (300, 0).
                const glm::vec2 pos(-300.0f + 300.0f * static_cast<float>(b % 3),
                                    300.0f - 300.0f * static_cast<float>(b / 3));
                eng::UIRect* button = Node("SkinButton", &page->gameObject(), pos, {260, 260});
                AddImage(button);
                button->gameObject().AddComponent<eng::Button>();
                eng::Image* icon = AddImage(Node("Icon", &button->gameObject(), {0, 20}, {180, 180}));
                // Even indices are greyed, 5 of the 9 icons on a page, so the list mixes plain and
                // greyed pictures.
                if (b % 2 == 0) icon->SetMaterialFloat("_GrayscaleAmount", 1.0f);
                AddLabel(&button->gameObject(), std::to_string(100 * (b + 1)), {240, 50});
            }
        }
        auto* pager = viewport->gameObject().AddComponent<eng::SnapPager>();
        pager->content = content;
        for (int d = 0; d < 3; ++d) {
            AddImage(Node("Dot", &panel->gameObject(), {-40.0f + 40.0f * d, -500}, {24, 24}));
        }
        for (int r = 0; r < 2; ++r) {
            eng::UIRect* roll = Node("Roll", &panel->gameObject(), {-250.0f + 500.0f * r, -620}, {400, 120});
            AddImage(roll);
            roll->gameObject().AddComponent<eng::Button>();
            AddLabel(&roll->gameObject(), r == 0 ? "UNLOCK RANDOM" : "<color=#FFD700>250</color>",
                     {380, 100});
        }
        eng::Image* timer = AddImage(Node("Timer", canvas, {400, 800}, {120, 120}));
        timer->imageType = eng::Image::Type::Filled;
        timer->fillMethod = eng::Image::FillMethod::Radial360;
        timer->fillOrigin = eng::Image::FillOrigin::Top;
        timer->SetFillAmount(0.66f);
        eng::Image* bar = AddImage(Node("HpBar", canvas, {0, -800}, {600, 40}));
        bar->imageType = eng::Image::Type::Filled;
        bar->SetFillAmount(0.4f);
        // One engine frame runs before the first build, so the list is not built from components
        // that have yet to see a frame.
        engine.Frame(0.02f);
        eng::UIDrawList warm;
        eng::Canvas::BuildAll(warm);  // bakes the font and lays every label out once
        // (540, 960) is the centre of a 1080 by 1920 screen. An offset of 300 both ways gives
        // (240, 660), the centre of a corner button in the left column of the first page's grid.
        buttonPoint = glm::vec2(540.0f - 300.0f, 960.0f - 300.0f);
    }
};

// The screen is built on first use and then shared, so set-up is paid once and changes made by one
// benchmark remain for the next. Echoing is turned off before construction, which keeps log output
// from the set-up off stderr.
Screen& TheScreen() {
    static std::unique_ptr<Screen> screen = [] {
        eng::Debug::SetEchoToStderr(false);
        return std::make_unique<Screen>();
    }();
    return *screen;
}

void BM_BuildDrawList(benchmark::State& state) {
    // BuildAll takes no screen argument, so this call matters even before the counters are read:
    // it makes sure the canvas exists.
    Screen& s = TheScreen();
    eng::UIDrawList list;
    for (auto _ : state) {
        eng::Canvas::BuildAll(list);
        benchmark::DoNotOptimize(list.Quads().data());
    }
    state.counters["widgets"] = s.widgets;
    state.counters["labels"] = s.labels;
    state.counters["quads"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// The same with one label changing every frame (the coin counter counting up), which re-lays it out.
void BM_BuildDrawListOneLabelChanging(benchmark::State& state) {
    Screen& s = TheScreen();
    eng::UIDrawList list;
    int n = 0;
    for (auto _ : state) {
        // The number runs from 1000 to 5999 and wraps. It keeps four digits, so the amount of text
        // stays constant, and it differs from the previous one, so the label has new text in each
        // iteration.
        s.coins->SetText(std::to_string(1000 + (n++ % 5000)));
        eng::Canvas::BuildAll(list);
        benchmark::DoNotOptimize(list.Quads().data());
    }
    state.counters["quads"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BuildDrawListOneLabelChanging)->Unit(benchmark::kMicrosecond);

// Finding the widget under a tap on the same screen.
void BM_PickObject(benchmark::State& state) {
    Screen& s = TheScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::UIInput::PickObject(s.buttonPoint));
    }
}
BENCHMARK(BM_PickObject)->Unit(benchmark::kMicrosecond);

}  // namespace
