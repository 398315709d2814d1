#pragma once
// The markup designers put in labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=red> (or quoted),
// <size=N> (screen units) or <size=N%>, <b>, <i>, each closed by its </tag>. A tag that does not parse,
// an unknown tag or a closing tag with nothing open is shown as plain text, exactly as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace eng {

// Splits marked-up UTF-8 into displayed codepoints, each with its colour, size and weight.
class RichText {
public:
    struct Char {
        char32_t codepoint = 0;
        glm::vec4 color{1.0f};
        float size = 0.0f;  // screen units per em
        bool bold = false;
        bool italic = false;  // accepted; drawn upright
    };

    // `markup` false shows every '<' literally (labels that display player-typed text).
    static std::vector<Char> Parse(std::string_view text, glm::vec4 color, float size, bool markup = true);

    // A named colour ("red", "white", ...) or #RGB / #RRGGBB / #RRGGBBAA; empty when not a colour.
    static std::optional<glm::vec4> ParseColor(std::string_view value);
};

}  // namespace eng
