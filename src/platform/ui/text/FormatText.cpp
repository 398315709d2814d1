/*
 * Makes one pass from left to right, copying the format and swapping in arguments; inserted text
 * is not scanned again, so braces inside an argument come out unchanged.
 */
#include "platform/ui/text/FormatText.h"

#include <charconv>

namespace eng {

std::string FormatText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                const std::string_view digits = format.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The index must fill the braces: "{1x}" parses as 1 but stops before the x, so it
                // stays text.
                if (ec == std::errc() && ptr == digits.data() + digits.size() && index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the brace is copied here, so in "{a {0}" the inner placeholder is still found and
        // filled.
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace eng
