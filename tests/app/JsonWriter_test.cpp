/*
 * Builds small documents through the chained calls and compares the finished text exactly, so
 * stray spaces, a missing comma or a changed number format fail the test.
 */
#include "../../app/JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using brawl::JsonWriter;

TEST(JsonWriter, CommasKeysAndNestingComeOutAsJson) {
    JsonWriter json;
    json.BeginObject();
    json.Key("a").Int(-3);
    // Covers commas after a string, a literal and a nested container, and shows that empty objects
    // and arrays close without one.
    json.Key("list").BeginArray().String("x").Bool(true).Null().BeginObject().EndObject().EndArray();
    json.Key("empty").BeginArray().EndArray();
    json.Key("n").Number(0.5);
    json.EndObject();
    EXPECT_TRUE(json.IsComplete());
    EXPECT_EQ(json.Text(), R"({"a":-3,"list":["x",true,null,{}],"empty":[],"n":0.5})");
}

TEST(JsonWriter, StringsAreEscapedAndNumbersThatJsonCannotHoldAreNull) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nbreak\ttab", R"("line\nbreak\ttab")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 passes through
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::Quote(c.in), c.out) << c.in;

    // JSON has no form for NaN or infinity, so both become null, while 42.0 is written without a
    // fraction.
    JsonWriter json;
    json.BeginArray()
        .Number(std::numeric_limits<double>::quiet_NaN())
        .Number(std::numeric_limits<double>::infinity())
        .Number(0.1)
        .Number(42.0)
        .EndArray();
    EXPECT_EQ(json.Text(), "[null,null,0.1,42]");
}

}  // namespace
