// The event log's JSON writer: every string it writes is a valid JSON string of the same text.

#include "platform/analytics/JsonLine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Checks the JSON writer's exact output, first for the quoting of single strings and then for
// whole objects.
TEST(JsonLineTest, QuoteEscapesWhatJsonRequiresAndKeepsValidUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"two\nlines\r\tx", R"("two\nlines\r\tx")"},
        {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"bad \xff byte", R"("bad \ufffd byte")"},
        {"cut \xe2\x82", R"("cut \ufffd\ufffd")"},
        {"overlong \xc0\xaf", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonLine::Quote(c.in), c.out) << c.in;
}

// AddRaw inserts the inner object's text unquoted; keys stay in the order added, so "b" comes
// before "a".
TEST(JsonLineTest, KeysKeepTheirOrderAndNestedObjectsGoInAsTheyAre) {
    JsonLine inner;
    inner.Add("b", 2).Add("a", "x");
    JsonLine line;
    line.Add("event", "e\"1").AddRaw("params", inner.Text()).Add("n", -7);
    EXPECT_EQ(line.Text(), R"({"event":"e\"1","params":{"b":2,"a":"x"},"n":-7})");
    EXPECT_EQ(JsonLine().Text(), "{}");
}

}  // namespace
}  // namespace eng
