// Labels in the draw list: glyph quads from the font atlas inside the rectangle, colours and group alpha,
// placeholders, and layout redone only when something that shapes the text changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITestScene.h"
#include "platform/ui/text/Font.h"

namespace {

// Text set on a label is laid out when the canvas is drawn and becomes one quad for each visible
// glyph, which the tests read back from the draw list. Fonts are loaded by path, optionally
// started ahead by a preload, and the result is kept for later loads, failures included. Changing
// text or rectangle size costs a new layout, while moving, scaling or fading reuses the old one.
class LabelTest : public uitest::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        // 400 x 100 at the canvas centre: screen rect (340, 910) - (740, 1010).
        rect = Node("Title", nullptr, {0, 0}, {400, 100});
        label = rect->gameObject().AddComponent<eng::Label>();
        label->SetFontSize(40.0f);
    }
    // Refills the one list of the fixture, so values to compare across draws must be copied out
    // first.
    const eng::UIDrawList& Draw() {
        eng::Canvas::BuildAll(list);
        return list;
    }
    eng::UIRect* rect = nullptr;
    eng::Label* label = nullptr;
    eng::UIDrawList list;
};

TEST_F(LabelTest, GlyphQuadsSitInsideTheRectangle) {
    ASSERT_NE(label->GetFont(), nullptr) << "the default font must be installed";
    label->SetFormatted("LEVEL {0}", {"7"});
    EXPECT_EQ(label->Text(), "LEVEL 7");
    label->alignment = eng::Label::Alignment::MiddleRight;
    label->SetColor({1.0f, 0.0f, 0.0f, 0.5f});
    const eng::UIDrawList& l = Draw();
    // Stops here if the count is wrong, since the first quad is read next to find the atlas.
    ASSERT_EQ(l.Size(), 6u);  // six visible glyphs, the space has none
    const eng::UITextureRegistry::Texture* atlas =
        eng::UITextureRegistry::Instance().GetTexture(l.Quads()[0].texture);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format, eng::UITextureRegistry::Format::Alpha8);
    float right = 0.0f;
    for (const auto& q : l.Quads()) {
        EXPECT_EQ(q.kind, eng::UIDrawList::Kind::Text);
        EXPECT_EQ(q.color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
        const glm::vec4 b = q.Bounds();
        EXPECT_GE(b.x, 340.0f);
        EXPECT_GT(b.y, 910.0f);
        EXPECT_LT(b.w, 1010.0f);
        // Tracks the furthest right edge of any glyph, so the check below does not depend on quad
        // order.
        right = std::max(right, b.z);
    }
    // The tolerance leaves room for the gap between the last glyph's quad and the end of the line.
    EXPECT_NEAR(right, 740.0f, 6.0f) << "right-aligned text ends at the right edge";
}

// A colour tag replaces the label's colour for its own text only, and the group's alpha then
// multiplies every glyph: 1 * 0.5 = 0.5. The tags themselves produce no quads, leaving three for
// a, b and c.
TEST_F(LabelTest, TagColoursAndGroupAlpha) {
    label->SetText("a<color=#00FF00>b</color><color=white>c</color>");
    label->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    rect->gameObject().AddComponent<eng::CanvasGroup>()->SetAlpha(0.5f);
    const eng::UIDrawList& l = Draw();
    ASSERT_EQ(l.Size(), 3u);
    EXPECT_EQ(l.Quads()[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));  // the label's own colour
    EXPECT_EQ(l.Quads()[1].color, glm::vec4(0.0f, 1.0f, 0.0f, 0.5f));  // the tag's
    EXPECT_EQ(l.Quads()[2].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));  // a white tag stays white
}

TEST_F(LabelTest, OutlineQuadsComeFirstInTheEffectColour) {
    label->SetText("OK");
    label->effect = eng::Label::Effect::Outline;
    label->effectColor = {0.0f, 0.0f, 1.0f, 1.0f};
    // The label's alpha also scales the effect colour, 1 * 0.5, so outline and text fade together.
    label->SetAlpha(0.5f);
    const eng::UIDrawList& l = Draw();
    ASSERT_EQ(l.Size(), 4u);  // two outline quads under two glyph quads
    EXPECT_EQ(l.Quads()[0].color, glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(l.Quads()[2].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    // A lower edge value accepts more of the glyph's surroundings, which makes the outline wider
    // than the text drawn over it.
    EXPECT_LT(l.Quads()[0].edge, l.Quads()[2].edge) << "the outline is the glyph grown outwards";
}

// LayoutCount tells whether a draw laid out the text again. Position, scale and alpha are applied
// to the finished layout, so animating them leaves the count at 1. New text raises it to 2, and a
// new rectangle size to 3 because the text has to fit other bounds.
TEST_F(LabelTest, LayoutIsRedoneOnlyWhenTheTextIsShapedDifferently) {
    label->SetText("+25");
    Draw();
    EXPECT_EQ(label->LayoutCount(), 1);
    // Copied by value, because the next Draw overwrites the list.
    const glm::vec4 before = list.Quads()[0].Bounds();
    rect->SetAnchoredPosition({100.0f, 50.0f});        // flying label
    rect->transform().SetLocalScale(glm::vec3(1.5f));  // popping label
    label->SetAlpha(0.3f);                             // fading label
    Draw();
    EXPECT_EQ(label->LayoutCount(), 1);
    const glm::vec4 after = list.Quads()[0].Bounds();
    EXPECT_NEAR((after.z - after.x) / (before.z - before.x), 1.5f, 1e-3f);
    EXPECT_NEAR(list.Quads()[0].color.w, 0.3f, 1e-6f);
    label->SetText("+30");
    Draw();
    EXPECT_EQ(label->LayoutCount(), 2);
    rect->SetSizeDelta({200.0f, 100.0f});
    Draw();
    EXPECT_EQ(label->LayoutCount(), 3);
}

TEST_F(LabelTest, APreloadedFontIsTheOneLabelsDrawWith) {
    // A copy of the real font under a name of its own, so no earlier load of the default path answers.
    const std::string path = std::string(BRAWL_TEST_BINARY_DIR) + "/label_preload_font.ttf";
    // Overwriting is allowed because a copy from an earlier run may still be in the output
    // directory.
    std::filesystem::copy_file(eng::Font::kDefaultPath, path,
                               std::filesystem::copy_options::overwrite_existing);
    eng::Label::PreloadFont(path);
    eng::Label::PreloadFont(path);  // a second start is left alone
    const std::shared_ptr<const eng::Font> font = eng::Label::LoadFont(path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Path(), path);
    EXPECT_GT(font->AtlasWidth(), 0);
    // Comparing shared pointers tests for the same font object, not merely an equal one.
    EXPECT_EQ(eng::Label::LoadFont(path), font) << "kept for the run, not read again";
    eng::Label::PreloadFont(path);  // already loaded: nothing starts
    EXPECT_EQ(eng::Label::LoadFont(path), font);
    label->SetFontPath(path);
    label->SetText("HELLO");
    EXPECT_GT(Draw().Size(), 0u);
    // The label must end up on the preloaded font itself and not on a second copy.
    EXPECT_EQ(label->GetFont(), font.get());
}

// A preload returns nothing to its caller, so failure shows only in the log and in the null from
// LoadFont. Two loads follow but one line is expected: the failure is remembered and not reported
// again.
TEST_F(LabelTest, APreloadOfAMissingFontIsReportedOnceByTheFirstLoad) {
    std::vector<std::string> errors;
    eng::Debug::SetSink([&](std::string_view line) {
        // Keeps only lines naming this font, so unrelated log output cannot change the count.
        if (line.find("no_such_preloaded.ttf") != std::string_view::npos) errors.emplace_back(line);
    });
    eng::Label::PreloadFont("/no/such/dir/no_such_preloaded.ttf");
    EXPECT_EQ(eng::Label::LoadFont("/no/such/dir/no_such_preloaded.ttf"), nullptr);
    EXPECT_EQ(eng::Label::LoadFont("/no/such/dir/no_such_preloaded.ttf"), nullptr);
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns; the ASSERT that could leave early comes after it.
    eng::Debug::SetSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("could not be opened"), std::string::npos) << errors.front();
}

// No other font stands in for one that cannot be loaded: the label has a null font and adds no
// quads.
TEST_F(LabelTest, MissingFontDrawsNothingAndKeepsRunning) {
    label->SetFontPath("/no/such/font.ttf");
    label->SetText("HELLO");
    EXPECT_EQ(Draw().Size(), 0u);
    EXPECT_EQ(label->GetFont(), nullptr);
}

}  // namespace
