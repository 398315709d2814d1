#pragma once
// UTF-8 decoding for text the game shows: designer texts and player-visible strings are UTF-8.

#include <string>
#include <string_view>

namespace eng {

// Decodes UTF-8; malformed bytes, overlong forms and surrogates come out as U+FFFD, never an exception.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

}  // namespace eng
