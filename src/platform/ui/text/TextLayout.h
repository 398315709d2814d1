#pragma once
// Lays text out into glyph quads for the renderer: font size, alignment in a box, explicit and word-wrapped
// line breaks, kerning, rich-text tags, best-fit shrinking and an outline or shadow. Everything is in
// screen units (origin top-left, y down); UVs point into the font's distance-field atlas (see Font.h).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/text/Font.h"

namespace eng {

// Stateless text layout: a label calls Layout() when its text or settings change and keeps the quads.
class TextLayout {
public:
    enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
    enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };
    enum class Effect : std::uint8_t { None, Outline, Shadow };
    enum class Layer : std::uint8_t { Effect, Fill };  // effect quads come first and are drawn under

    struct Settings {
        float fontSize = 32.0f;       // screen units per em, default 32
        glm::vec4 color{1.0f};        // straight RGBA 0..1, default white
        glm::vec2 boxPosition{0.0f};  // top-left of the box, screen units
        // Screen units; a zero width means no wrapping and the x alignment is about boxPosition.x
        // (left edge, centre or right edge); likewise a zero height for y. Default zero (a point).
        glm::vec2 boxSize{0.0f};
        HorizontalAlign horizontal = HorizontalAlign::Left;
        VerticalAlign vertical = VerticalAlign::Top;
        bool wordWrap = true;       // wrap at spaces to boxSize.x, default true
        float lineSpacing = 1.0f;   // multiple of the font's line height, default 1
        bool richText = true;       // interpret tags, default true
        bool bestFit = false;       // shrink (never grow) until the text fits the box, default false
        float minFontSize = 10.0f;  // screen units, the best fit's floor, default 10
        Effect effect = Effect::None;
        glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};  // default opaque black
        float outlineWidth = 2.0f;  // screen units at fontSize, default 2 (capped by the atlas padding)
        glm::vec2 shadowOffset{2.0f, 2.0f};  // screen units at fontSize (y down), default (2, 2)
    };

    struct Quad {
        glm::vec2 min{0.0f}, max{0.0f};      // screen units
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas UV (v down)
        glm::vec4 color{1.0f};
        float edge = Font::EdgeValue();  // distance-field threshold of this quad's outline
        Layer layer = Layer::Fill;
        char32_t codepoint = 0;
        int charIndex = 0;  // index of the displayed character (tags removed, spaces and breaks counted)
        int line = 0;
    };

    struct Result {
        std::vector<Quad> quads;
        glm::vec2 origin{0.0f};  // top-left of the laid-out block
        glm::vec2 size{0.0f};    // widest line (without trailing spaces) x total line height
        int lineCount = 0;
        float fontSize = 0.0f;   // after best fit
        bool overflows = false;  // still larger than the box
    };

    static Result Layout(const Font& font, std::string_view text, const Settings& settings);
    // Size of the laid-out block without producing quads (same rules as Layout, best fit included).
    static glm::vec2 Measure(const Font& font, std::string_view text, const Settings& settings);
};

}  // namespace eng
