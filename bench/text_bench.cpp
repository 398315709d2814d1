// Cost of laying out a designer label: a 200-character rich-text string with colour and size tags,
// wrapped in a box and centred, with and without an outline; and the one-off cost of baking the font.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/text/Font.h"
#include "platform/ui/text/FormatText.h"
#include "platform/ui/text/RichText.h"
#include "platform/ui/text/TextLayout.h"

namespace {

// The static is initialised once, on the first call, and later calls share the result. A failed
// load is kept too: the error is printed once and callers get null each time, so they must check
// before use.
std::shared_ptr<const eng::Font> SharedFont() {
    static std::shared_ptr<const eng::Font> font = [] {
        std::string error;
        auto f = eng::Font::Load(eng::Font::Settings{}, &error);
        if (!f) std::fprintf(stderr, "%s\n", error.c_str());
        return f;
    }();
    return font;
}

// 200 displayed characters once the tags are removed.
std::string Label() {
    // The placeholders take "1250" and "3", which leaves 136 visible characters. Each " Go!" adds
    // four, so 16 rounds of the loop reach exactly 200. Changing the wording may overshoot by up
    // to three.
    std::string text = eng::FormatText(
        "Great throw! You earned <color=#FFD700>{0} coins</color> and <size=40><color=red>{1}</color></size> "
        "bonus hearts. Keep the combo going to enter <b>favor mode</b>: the hero runs faster and nothing "
        "hurts.",
        {"1250", "3"});
    while (eng::RichText::Parse(text, glm::vec4(1.0f), 32.0f).size() < 200) text += " Go!";
    return text;
}

void BM_LayoutRichLabel(benchmark::State& state) {
    const auto font = SharedFont();
    if (!font) {
        state.SkipWithError("font did not load");
        return;
    }
    const std::string text = Label();
    eng::TextLayout::Settings s;
    s.fontSize = 28.0f;
    s.boxSize = {420.0f, 300.0f};
    s.horizontal = eng::TextLayout::HorizontalAlign::Center;
    s.vertical = eng::TextLayout::VerticalAlign::Middle;
    // Argument 0 keeps the default effect and 1 selects the outline, so the two registered runs
    // differ only in this setting.
    if (state.range(0) == 1) s.effect = eng::TextLayout::Effect::Outline;
    std::size_t quads = 0;
    for (auto _ : state) {
        auto result = eng::TextLayout::Layout(*font, text, s);
        quads = result.quads.size();
        benchmark::DoNotOptimize(result);
    }
    // Parsed again after the loop, so counting the characters adds nothing to the measured time.
    state.counters["chars"] = static_cast<double>(eng::RichText::Parse(text, glm::vec4(1.0f), 32.0f).size());
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_LayoutRichLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayoutRichLabelBestFit(benchmark::State& state) {
    const auto font = SharedFont();
    if (!font) {
        state.SkipWithError("font did not load");
        return;
    }
    const std::string text = Label();
    eng::TextLayout::Settings s;
    // Larger type in a lower box than the benchmark above, 48 against 28 and 200 high against 300,
    // with best fit switched on.
    s.fontSize = 48.0f;
    s.boxSize = {420.0f, 200.0f};
    s.bestFit = true;
    for (auto _ : state) benchmark::DoNotOptimize(eng::TextLayout::Layout(*font, text, s));
}
BENCHMARK(BM_LayoutRichLabelBestFit)->Unit(benchmark::kMicrosecond);

// Calls Font::Load directly instead of SharedFont, whose static would do the load only once and
// leave later iterations with nothing to measure.
void BM_BakeFont(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::Font::Load(eng::Font::Settings{}));
}
// The count is fixed at three, so the library doesn't repeat this slow load until its usual
// minimum time is reached.
BENCHMARK(BM_BakeFont)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
