/*
 * Parses marked-up text into characters that carry their own colour, size and style, and checks
 * both the characters and those attributes. Displayed joins the characters again, so a tag that
 * was understood vanishes from the result and one that was rejected can be read in it. Colour
 * values and UTF-8 conversion are also tested directly, because the tag tests rest on both.
 */
#include "platform/ui/text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text/Utf8.h"

namespace eng {
namespace {

const glm::vec4 kWhite{1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

std::string Displayed(const std::vector<RichText::Char>& chars) {
    std::u32string s;
    for (const auto& c : chars) s.push_back(c.codepoint);
    return Utf8::Encode(s);
}

TEST(RichText, ColoursSizesAndWeightsApplyToTheirSpans) {
    const auto chars = RichText::Parse(
        "a<color=#00FF0080>b<color=red>c</color>d</color><size=64>e</size><b>f</b><i>g</i>h", kWhite, 32);
    // The checks below index up to chars[7], so the test must stop here if a tag was left in the
    // text or a letter lost.
    ASSERT_EQ(Displayed(chars), "abcdefgh");
    EXPECT_EQ(chars[0].color, kWhite);
    EXPECT_EQ(chars[1].color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(chars[2].color, kRed);
    EXPECT_EQ(chars[3].color, glm::vec4(0, 1, 0, 128.0f / 255.0f));  // nested: back to the outer colour
    EXPECT_EQ(chars[4].color, kWhite);
    EXPECT_FLOAT_EQ(chars[4].size, 64.0f);
    EXPECT_FLOAT_EQ(chars[5].size, 32.0f);
    EXPECT_TRUE(chars[5].bold);
    EXPECT_FALSE(chars[6].bold);
    EXPECT_TRUE(chars[6].italic);
    EXPECT_FALSE(chars[7].italic);
}

TEST(RichText, BrokenOrUnknownTagsShowAsWritten) {
    // Closing tags with nothing open count as text too, and a size has to be a number above zero.
    const std::vector<std::string> literal = {
        "<color=#zzzzzz>x",
        "<color=#12345>x",
        "</color>x",
        "<colour=red>x",
        "<size=abc>x",
        "<size=-5>x",
        "<size=0>x",
        "a < b > c",
        "<b",
        "<>",
        "<b=1>x",
        "</b>x",
        "<color=>x",
        "<color=notacolour>x",
        "x</size>",
        "<<b>",
        "<color=red",
    };
    for (const std::string& text : literal) {
        SCOPED_TRACE(text);
        std::string expected = text;
        if (text == "<<b>") expected = "<";  // the first '<' is text, then a valid <b>
        // Comparing the whole string also shows that the characters around a rejected tag survive
        // in order.
        EXPECT_EQ(Displayed(RichText::Parse(text, kWhite, 32)), expected);
    }
    // With markup off, even valid tags are text.
    EXPECT_EQ(Displayed(RichText::Parse("<b>x</b>", kWhite, 32, false)), "<b>x</b>");
}

TEST(RichText, UnclosedTagsLastToTheEndAndSizesCanBeRelative) {
    const auto chars = RichText::Parse("<color=\"blue\"><size=50%>ab", kWhite, 40);
    ASSERT_EQ(Displayed(chars), "ab");
    EXPECT_EQ(chars[1].color, glm::vec4(0, 0, 1, 1));
    // The percentage is taken of the size passed to Parse: 50% of 40 is 20.
    EXPECT_FLOAT_EQ(chars[1].size, 20.0f);
}

TEST(RichText, ParsesColourValues) {
    struct Case {
        std::string value;
        bool valid;
        glm::vec4 color;
    };
    // Short forms double each digit, so the 8 in "#F80" is 0x88 = 136. With four digits the last
    // is alpha, which makes "#FF00" a fully transparent yellow and not an error.
    const std::vector<Case> cases = {
        {"#FF8000", true, {1, 128.0f / 255, 0, 1}},
        {"#ff800040", true, {1, 128.0f / 255, 0, 64.0f / 255}},
        {"#F80", true, {1, 136.0f / 255, 0, 1}},
        {"RED", true, {1, 0, 0, 1}},
        {"yellow", true, {1, 1, 0, 1}},
        {"#GG0000", false, {}},
        {"#FF00", true, {1, 1, 0, 0}},
        {"FF0000", false, {}},
        {"", false, {}},
        {"#", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto parsed = RichText::ParseColor(c.value);
        ASSERT_EQ(parsed.has_value(), c.valid);
        // A rejected value leaves the optional empty, so it must not be dereferenced.
        if (c.valid) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR((*parsed)[k], c.color[k], 1e-6);
        }
    }
}

TEST(Utf8, DecodesLettersAndReplacesBrokenBytes) {
    // The literal in the next check is split after \x80 because a hex escape would otherwise take
    // the following 'b' as another digit.
    EXPECT_EQ(Utf8::Decode("Caf\xC3\xA9 \xE2\x82\xAC"), std::u32string(U"Caf\u00E9 \u20AC"));
    // A lone continuation byte, a truncated sequence, an overlong '/' and a surrogate.
    EXPECT_EQ(Utf8::Decode("a\x80"
                           "b\xE2\x82"),
              std::u32string(U"a\uFFFDb\uFFFD"));
    // The overlong pair gives one replacement character, not one per byte, and the '!' after it is
    // kept. The three surrogate bytes below also give just one.
    EXPECT_EQ(Utf8::Decode("\xC0\xAF!"), std::u32string(U"\uFFFD!"));
    EXPECT_EQ(Utf8::Decode("\xED\xA0\x80"), std::u32string(U"\uFFFD"));
    EXPECT_EQ(Utf8::Encode(U"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace eng
