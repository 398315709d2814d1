/*
 * Lays out short texts with a real font and checks the resulting quads, line counts and sizes.
 * Layout returns the quads with their positions, and Measure gives the size alone, which the tests
 * use to build boxes that only just fit or do not. Expected positions come from the font's own
 * metrics times the font size, so they hold if the font file changes slightly. The font is baked
 * once for the suite and shared read-only by its tests.
 */
#include "platform/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

using Settings = TextLayout::Settings;
using H = TextLayout::HorizontalAlign;
using V = TextLayout::VerticalAlign;

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ASCII and one accented letter keep the bake quick; the full default set is the font test's.
        Font::Settings settings;
        settings.ranges = {{0x20, 0x7E}, {0xE9, 0xE9}};
        std::string error;
        font = Font::Load(settings, &error);
        ASSERT_NE(font, nullptr) << error;
    }
    // Releases the font when the suite ends rather than during the destruction of static objects.
    static void TearDownTestSuite() { font.reset(); }

    static TextLayout::Result Lay(const std::string& text, const Settings& s = {}) {
        return TextLayout::Layout(*font, text, s);
    }
    static float Width(const std::string& text, const Settings& s = {}) {
        return TextLayout::Measure(*font, text, s).x;
    }
    static std::vector<TextLayout::Quad> Fills(const TextLayout::Result& r) {
        std::vector<TextLayout::Quad> out;
        for (const auto& q : r.quads) {
            // Outline and shadow quads come before the fills, so tests that index letters filter
            // them out first.
            if (q.layer == TextLayout::Layer::Fill) out.push_back(q);
        }
        return out;
    }

    static std::shared_ptr<const Font> font;
};

std::shared_ptr<const Font> TextLayoutTest::font;

TEST_F(TextLayoutTest, AlignsTheBlockInsideTheBox) {
    Settings s;
    s.boxPosition = {100, 50};
    s.boxSize = {400, 200};
    const glm::vec2 size = TextLayout::Measure(*font, "Hello", s);
    ASSERT_GT(size.x, 40.0f);
    ASSERT_GT(size.y, 20.0f);
    struct Case {
        H h;
        V v;
        glm::vec2 origin;
    };
    // The box spans x from 100 to 500 and y from 50 to 250, so right and bottom alignment subtract
    // the text size from 500 and 250.
    const std::vector<Case> cases = {
        {H::Left, V::Top, {100, 50}},
        {H::Center, V::Middle, {100 + (400 - size.x) / 2, 50 + (200 - size.y) / 2}},
        {H::Right, V::Bottom, {500 - size.x, 250 - size.y}},
        {H::Right, V::Top, {500 - size.x, 50}},
    };
    // A quad starts at the glyph's own x0 rather than at the pen, so the first one is offset from
    // the block's origin by this much.
    const float firstX0 = font->GetGlyph('H').x0 * s.fontSize;
    for (const Case& c : cases) {
        s.horizontal = c.h;
        s.vertical = c.v;
        const auto r = Lay("Hello", s);
        EXPECT_NEAR(r.origin.x, c.origin.x, 1e-3);
        EXPECT_NEAR(r.origin.y, c.origin.y, 1e-3);
        ASSERT_EQ(r.quads.size(), 5u);
        EXPECT_NEAR(r.quads[0].min.x, c.origin.x + firstX0, 1e-3);
        for (const auto& q : r.quads) {
            // only the distance field's padding (8 atlas pixels = 5.3 units here) may poke out
            EXPECT_GE(q.min.y, c.origin.y - 5.4f);
            EXPECT_LE(q.max.y, c.origin.y + size.y + 5.4f);
        }
    }
    // A zero-size box is an anchor: centred text is centred on the point.
    s.boxSize = {};
    s.horizontal = H::Center;
    s.vertical = V::Middle;
    const auto r = Lay("Hello", s);
    // With no width or height, the box position itself is the centre, and half the text lies on
    // each side of it.
    EXPECT_NEAR(r.origin.x, 100 - size.x / 2, 1e-3);
    EXPECT_NEAR(r.origin.y, 50 - size.y / 2, 1e-3);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksAtNewlines) {
    Settings s;
    // Two words fit with half a unit to spare, so five words fill three lines as 2, 2 and 1.
    s.boxSize = {Width("aaa aaa") + 0.5f, 0};
    const auto r = Lay("aaa aaa aaa aaa aaa", s);
    EXPECT_EQ(r.lineCount, 3);
    for (const auto& q : r.quads) EXPECT_EQ(q.line, q.charIndex / 8) << q.charIndex;
    EXPECT_LE(r.size.x, s.boxSize.x);
    // A little narrower and every word gets its own line.
    s.boxSize.x -= 1.0f;
    // Taking 1 off a slack of 0.5 leaves the box half a unit short of two words.
    EXPECT_EQ(Lay("aaa aaa aaa aaa aaa", s).lineCount, 5);

    // Lines of a centred block are centred one by one: the short last line starts further right.
    s.boxSize.x = Width("aaa aaa") + 0.5f;
    s.horizontal = H::Center;
    const auto centred = Lay("aaa aaa aaa", s);
    const auto fills = Fills(centred);
    // Spaces make no quads, so fills[6] is the first letter of the third word, alone on the second
    // line.
    EXPECT_GT(fills.back().min.x - fills[6].min.x, 0.0f);
    EXPECT_NEAR(fills[6].min.x - s.boxPosition.x,
                fills[0].min.x - s.boxPosition.x + (Width("aaa aaa") - Width("aaa")) / 2, 0.6f);

    Settings plain;
    const auto one = Lay("a", plain);
    const auto two = Lay("a\nb", plain);
    const auto three = Lay("a\n\nb", plain);
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_EQ(three.lineCount, 3);
    EXPECT_NEAR(three.size.y, 3 * one.size.y, 1e-3);
    const auto baseline = [&](const TextLayout::Quad& q) {
        // Undoes the glyph's vertical offset to get back the baseline, since letters of different
        // height cannot be compared by their tops. 32 is the font size these plain settings use.
        return q.min.y - font->GetGlyph(q.codepoint).y0 * 32;
    };
    // The empty line between the two letters keeps its full height, so the baselines are two lines
    // apart.
    EXPECT_NEAR(baseline(Fills(three)[1]) - baseline(Fills(three)[0]), 2 * one.size.y, 1e-3);
    // Without a width nothing wraps.
    EXPECT_EQ(Lay("aaa aaa aaa aaa aaa", plain).lineCount, 1);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksBetweenLetters) {
    Settings s;
    s.boxSize = {Width("aaaa") + 0.5f, 0};
    const auto r = Lay("aaaaaaaaaaaaaa", s);
    // Four letters fit on a line, so fourteen break as 4, 4, 4 and 2.
    EXPECT_EQ(r.lineCount, 4);
    EXPECT_LE(r.size.x, s.boxSize.x);
}

TEST_F(TextLayoutTest, MeasuredWidthGrowsWithTheTextAndUsesKerning) {
    const std::string text = "Coins: 12345 WAVE";
    float last = 0.0f;
    for (std::size_t n = 1; n <= text.size(); ++n) {
        const float w = Width(text.substr(0, n));
        // "Coins: " must measure the same as "Coins:"; the space begins to count once a letter
        // follows it.
        if (text[n - 1] == ' ') {
            EXPECT_FLOAT_EQ(w, last) << "trailing spaces do not count";
        } else {
            EXPECT_GT(w, last) << n;
        }
        last = w;
    }
    // Measured apart, the letters have no neighbour to kern with, so the pair must come out
    // narrower than their sum.
    EXPECT_LT(Width("AV"), Width("A") + Width("V") - 1.0f);
    Settings big;
    big.fontSize = 64;
    EXPECT_NEAR(Width("Hello", big), 2 * Width("Hello"), 1e-3);
}

TEST_F(TextLayoutTest, RichTextColoursLandOnTheRightGlyphs) {
    const auto r = Lay("a<color=#FF0000>bc</color>d <color=#00FF0080>e</color><size=64>f</size>");
    const auto fills = Fills(r);
    // Seven characters give six fills, because the space is laid out without a quad.
    ASSERT_EQ(fills.size(), 6u);
    std::map<char32_t, glm::vec4> colours;
    // Keying by letter works because no letter occurs twice in the text.
    for (const auto& q : fills) colours[q.codepoint] = q.color;
    EXPECT_EQ(colours['a'], glm::vec4(1));
    EXPECT_EQ(colours['b'], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(colours['c'], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(colours['d'], glm::vec4(1));
    EXPECT_EQ(colours['e'], glm::vec4(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(colours['f'], glm::vec4(1));
    const auto& f = fills[5];
    const auto& a = fills[0];
    EXPECT_EQ(f.codepoint, U'f');
    EXPECT_EQ(f.charIndex, 6);  // tags are not characters; the space is
    const Font::Glyph& gf = font->GetGlyph('f');
    EXPECT_NEAR(f.max.y - f.min.y, (gf.y1 - gf.y0) * 64, 1e-3);
    // Mixed sizes share one baseline.
    EXPECT_NEAR(f.max.y - gf.y1 * 64, a.max.y - font->GetGlyph('a').y1 * 32, 1e-3);
}

TEST_F(TextLayoutTest, BrokenTagsAreShownAsText) {
    const auto r = Lay("<color=#nothex>hi</color>");
    std::u32string shown;
    for (const auto& q : r.quads) shown.push_back(q.codepoint);
    EXPECT_EQ(shown, U"<color=#nothex>hi</color>");
    Settings off;
    off.richText = false;
    // With markup off, the eight characters of "<b>x</b>" all get a quad.
    EXPECT_EQ(Fills(Lay("<b>x</b>", off)).size(), 8u);
}

TEST_F(TextLayoutTest, BoldDrawsThickerAndWider) {
    const auto plain = Fills(Lay("b"));
    const auto bold = Fills(Lay("<b>b</b>"));
    ASSERT_EQ(bold.size(), 1u);
    // The edge is the field value at which the glyph begins, so a lower one takes in more of the
    // field around the stem and draws it thicker.
    EXPECT_LT(bold[0].edge, plain[0].edge);
    EXPECT_GT(Width("<b>bbb</b>"), Width("bbb"));
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    Settings s;
    s.fontSize = 48;
    s.boxSize = {200, 60};
    const std::string text = "You got a brand new hat for your hero";
    const auto overflowing = Lay(text, s);
    EXPECT_TRUE(overflowing.overflows);
    EXPECT_GT(overflowing.size.y, 60.0f);

    s.bestFit = true;
    const auto fitted = Lay(text, s);
    EXPECT_FALSE(fitted.overflows);
    EXPECT_LT(fitted.fontSize, 48.0f);
    EXPECT_GE(fitted.fontSize, s.minFontSize);
    // The extra 0.01 allows for float rounding when the fitted size fills the box.
    EXPECT_LE(fitted.size.y, 60.01f);
    EXPECT_LE(fitted.size.x, 200.01f);
    // Nearly the largest size that fits: a few percent more would not.
    Settings bigger = s;
    bigger.bestFit = false;
    bigger.fontSize = fitted.fontSize * 1.05f;
    // Laying the text out at 5% more must overflow; without this, a fit that shrank far too much
    // would also pass.
    EXPECT_TRUE(Lay(text, bigger).overflows);

    // Short text is never grown, and text that cannot fit stops at the floor and says so.
    EXPECT_FLOAT_EQ(Lay("Hi", s).fontSize, 48.0f);
    s.boxSize = {20, 5};
    const auto floor = Lay(text, s);
    // The search stops at minFontSize even though the text still does not fit, and `overflows` is
    // how the caller learns of it.
    EXPECT_FLOAT_EQ(floor.fontSize, s.minFontSize);
    EXPECT_TRUE(floor.overflows);
}

TEST_F(TextLayoutTest, OutlineAndShadowQuadsComeFirst) {
    Settings s;
    s.effect = TextLayout::Effect::Outline;
    s.effectColor = {0, 0, 0, 1};
    s.color = {1, 1, 1, 0.5f};
    const auto outlined = Lay("ab", s);
    // Two letters give two effect quads followed by two fills. Drawn in this order, the fills lie
    // over the effects, including those of neighbouring letters.
    ASSERT_EQ(outlined.quads.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        const auto& e = outlined.quads[static_cast<std::size_t>(i)];
        const auto& f = outlined.quads[static_cast<std::size_t>(i + 2)];
        EXPECT_EQ(e.layer, TextLayout::Layer::Effect);
        EXPECT_EQ(f.layer, TextLayout::Layer::Fill);
        EXPECT_EQ(e.codepoint, f.codepoint);
        // The outline uses the same quad as its letter with a lower edge, so it grows outwards.
        // The edge must stay above 0, where the whole quad would be filled.
        EXPECT_LT(e.edge, f.edge - 0.05f);
        EXPECT_GT(e.edge, 0.0f);
        EXPECT_EQ(e.min, f.min);
        EXPECT_EQ(e.color, glm::vec4(0, 0, 0, 0.5f));  // fades with the text
    }
    // A huge outline is held to what the field can show.
    s.outlineWidth = 1000;
    // A width of 1000 would push the edge far below zero if it were not limited.
    EXPECT_GT(Lay("ab", s).quads[0].edge, 0.0f);

    s.effect = TextLayout::Effect::Shadow;
    s.shadowOffset = {3, 4};
    const auto shadowed = Lay("ab", s);
    ASSERT_EQ(shadowed.quads.size(), 4u);
    // Unlike an outline, a shadow is the same shape moved by the offset, so its position differs
    // and its edge does not.
    EXPECT_EQ(shadowed.quads[0].min, shadowed.quads[2].min + glm::vec2(3, 4));
    EXPECT_FLOAT_EQ(shadowed.quads[0].edge, shadowed.quads[2].edge);
}

TEST_F(TextLayoutTest, NonAsciiLettersAndMissingOnes) {
    const auto r = Lay("Caf\xC3\xA9 \xE4\xB8\xAD");
    const auto fills = Fills(r);
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[3].codepoint, U'\u00E9');
    EXPECT_EQ(fills[3].uvMin, glm::vec2(font->GetGlyph(U'\u00E9').u0, font->GetGlyph(U'\u00E9').v0));
    // The font has no CJK: the letter shows as '?' and still takes its place.
    EXPECT_EQ(fills[4].uvMin, glm::vec2(font->GetGlyph('?').u0, font->GetGlyph('?').v0));
    // Indices count characters and not bytes: the accented letter takes two bytes, so a byte index
    // here would be 6.
    EXPECT_EQ(fills[4].charIndex, 5);
}

}  // namespace
}  // namespace eng
