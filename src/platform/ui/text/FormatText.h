#pragma once
// Fills "{0}"-style placeholders in designer texts with values the game supplies ("{0} coins", "LEVEL {0}").

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Replaces {N} with args[N]; "{{" and "}}" stand for literal braces. A placeholder with no argument, or
// anything in braces that is not a plain index, stays in the text as written, so a designer sees the slip.
std::string FormatText(std::string_view format, const std::vector<std::string>& args);

}  // namespace eng
