/*
 * Runs the two forms of the number reader and writer, the plain one and the one in `portable`,
 * over the same inputs and expects the same outcome. Reading is checked against fixed floats and
 * refusals, writing by turning the text back into a double with strtod. A new case in a table
 * therefore tests both forms at once.
 */
#include "platform/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace eng {
namespace {

struct ParseCase {
    const char* text;
    std::optional<float> expected;  // nullopt: refused
};

// The standard form where the library has it, and the one the browser build uses, read alike.
TEST(NumberText, BothFormsReadTheSameFloats) {
    // The whole text has to be a number: spaces around it, a leading plus, hex and a decimal comma
    // are refused. "1e39" is refused as well, since the largest float is about 3.4e38; it does not
    // turn into infinity.
    const ParseCase cases[] = {
        {"1.5", 1.5f},          {"-2e3", -2000.0f},     {"0", 0.0f},           {"-0.25", -0.25f},
        {".5", 0.5f},           {"3.", 3.0f},           {"1e-3", 0.001f},      {"123456789", 123456789.0f},
        {"", std::nullopt},     {" 1", std::nullopt},   {"1 ", std::nullopt},  {"+1", std::nullopt},
        {"0x10", std::nullopt}, {"1.5x", std::nullopt}, {"e5", std::nullopt},  {"-", std::nullopt},
        {"1e39", std::nullopt}, {"--1", std::nullopt},  {"1,5", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(ParseFloat(c.text), c.expected);
        EXPECT_EQ(portable::ParseFloat(c.text), c.expected);
    }
    // Infinity spelled out is accepted, unlike a number that overflows. Comparing the two results
    // also checks the sign, as inf and -inf are not equal.
    for (const char* infinite : {"inf", "-inf", "infinity"}) {
        SCOPED_TRACE(infinite);
        ASSERT_TRUE(ParseFloat(infinite).has_value());
        ASSERT_TRUE(portable::ParseFloat(infinite).has_value());
        EXPECT_EQ(*ParseFloat(infinite), *portable::ParseFloat(infinite));
        EXPECT_TRUE(std::isinf(*portable::ParseFloat(infinite)));
    }
}

// Only the part of the text named is read, not what follows it in memory.
TEST(NumberText, ReadsOnlyTheViewNotWhatFollows) {
    const std::string text = "2.5e1junk";
    // The view covers "2.5e1", which is 25. A reader that ran on to the end of the string would
    // meet "junk" and refuse the text, as it does "1.5x".
    EXPECT_EQ(portable::ParseFloat(std::string_view(text).substr(0, 5)), 25.0f);
    EXPECT_EQ(ParseFloat(std::string_view(text).substr(0, 5)), 25.0f);
}

TEST(NumberText, BothFormsWriteTextThatReadsBackExactly) {
    // The list reaches both ends of the double range, down to the smallest subnormal, and has
    // values such as 1/3 that need many digits.
    const double values[] = {0.0,
                             1.0,
                             -1.5,
                             0.1,
                             1.0 / 3.0,
                             5.799999713897705,
                             1e-7,
                             1e300,
                             -2.5e-300,
                             123456789.125,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    for (const double v : values) {
        for (const std::string& text : {FormatShortest(v), portable::FormatShortest(v)}) {
            SCOPED_TRACE(text);
            // Compared exactly, not within a tolerance: a text one digit too short reads back as a
            // neighbouring double.
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
        }
    }
    // Shortest: no digits beyond what telling the value apart needs.
    EXPECT_EQ(portable::FormatShortest(0.1), "0.1");
    EXPECT_EQ(portable::FormatShortest(-1.5), "-1.5");
    // A whole number is written without a point or an exponent.
    EXPECT_EQ(portable::FormatShortest(50.0), "50");
    EXPECT_EQ(FormatShortest(0.1), "0.1");
}

}  // namespace
}  // namespace eng
