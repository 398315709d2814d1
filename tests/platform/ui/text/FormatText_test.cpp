/*
 * Runs FormatText over a table of formats, arguments and expected texts, covering filled
 * placeholders and mistakes that must stay readable.
 */
#include "platform/ui/text/FormatText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

TEST(FormatText, FillsPlaceholdersAndLeavesSlipsVisible) {
    struct Case {
        std::string format;
        std::vector<std::string> args;
        std::string expected;
    };
    // Doubled braces come out as single ones, so "{{0}}" gives "{0}" without being filled. An
    // index past the arguments, as "{1}" with one argument, stays as written, as do names, signs
    // and format suffixes.
    const std::vector<Case> cases = {
        {"{0} coins", {"12"}, "12 coins"},
        {"LEVEL {0}", {"7"}, "LEVEL 7"},
        {"{1} of {0}, {1}!", {"3", "2"}, "2 of 3, 2!"},
        {"<color=#FFD700>{0}</color>", {"+5"}, "<color=#FFD700>+5</color>"},
        {"{{0}} is {0}", {"x"}, "{0} is x"},
        {"{1}", {"only one"}, "{1}"},
        {"{0", {"a"}, "{0"},
        {"{}", {"a"}, "{}"},
        {"{x}", {"a"}, "{x}"},
        {"{-1}", {"a"}, "{-1}"},
        {"{0:D2}", {"a"}, "{0:D2}"},
        {"}", {}, "}"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(c.format, c.args), c.expected);
    }
}

}  // namespace
}  // namespace eng
