/*
 * Layout and Measure share one path: ToChars strips the markup, Fit picks a scale, and Arrange
 * breaks the characters into lines at that scale. Arrange knows nothing of alignment; its pen
 * positions count from the start of each line, and Layout adds the box position, baseline and line
 * start when it builds quads. Placed entries and quads refer to characters by index, so the same
 * Chars vector has to be used from Arrange to the end of Layout. Sizes in Chars stay unscaled,
 * while Placed sizes already include the fit scale.
 */
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/RichText.h"

namespace eng {

namespace {

// Bold grows each glyph by this much (em) and advances it by twice as much, so strokes never touch.
constexpr float kBoldGrowthEm = 0.025f;
constexpr float kFitSlack = 0.01f;  // screen units of rounding a fit may exceed the box by

using Chars = std::vector<RichText::Char>;

struct Placed {
    int index;  // into the chars
    float x;    // pen position from the line's start
    float size;
};

// ascent and height are the largest over the sizes on the line, so mixed sizes share one baseline;
// height does not yet include lineSpacing.
struct Line {
    std::vector<Placed> glyphs;
    float width = 0.0f;  // to the end of the last non-space glyph
    float ascent = 0.0f;
    float height = 0.0f;
};

struct Arrangement {
    std::vector<Line> lines;
    glm::vec2 size{0.0f};
};

// The no-break space U+00A0 is not listed, so it counts as part of a word and a line does not wrap
// at it.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
// This range includes tab and newline, so callers have to deal with those two before skipping
// controls.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

float Advance(const Font& font, const RichText::Char& c, float size) {
    float a = font.GetGlyph(c.codepoint).advance * size;
    if (c.codepoint == '\t') a = font.GetGlyph(' ').advance * size * 4.0f;
    if (c.bold) a += 2.0f * kBoldGrowthEm * size;
    return a;
}

// Fills lines greedily, one run of spaces plus the following word at a time. All sizes are
// multiplied by scale while the box width is not, so each scale can break the lines differently.
Arrangement Arrange(const Font& font, const Chars& chars, const TextLayout::Settings& s, float scale) {
    Arrangement out;
    const float maxWidth = s.wordWrap ? s.boxSize.x : 0.0f;
    // There is a line from the start, so lines.back() is valid in the helpers and empty text still
    // yields one line.
    out.lines.emplace_back();
    float x = 0.0f;

    const auto touch = [&](Line& line, float size) {
        line.ascent = std::max(line.ascent, font.Ascent() * size);
        line.height = std::max(line.height, font.LineHeight() * size);
    };
    const auto newLine = [&] {
        out.lines.emplace_back();
        x = 0.0f;
    };
    const auto place = [&](int index, float size) {
        Line& line = out.lines.back();
        const RichText::Char& c = chars[static_cast<std::size_t>(index)];
        // Kerning only within a run of one size; across a size change the pairs do not apply.
        if (!line.glyphs.empty()) {
            const Placed& prev = line.glyphs.back();
            if (prev.size == size)
                x += font.Kerning(chars[static_cast<std::size_t>(prev.index)].codepoint, c.codepoint) * size;
        }
        line.glyphs.push_back({index, x, size});
        touch(line, size);
        x += Advance(font, c, size);
        // Spaces move the pen but not the width, so trailing spaces do not shift centred or
        // right-aligned lines.
        if (!IsSpace(c.codepoint)) line.width = x;
    };
    // Both kinds of wrap ask this first, so a wrap never closes a line with nothing visible on it,
    // and a glyph wider than the box is still placed.
    const auto hasVisible = [&] {
        const Line& line = out.lines.back();
        return std::any_of(line.glyphs.begin(), line.glyphs.end(), [&](const Placed& p) {
            return !IsSpace(chars[static_cast<std::size_t>(p.index)].codepoint);
        });
    };

    const int n = static_cast<int>(chars.size());
    int i = 0;
    while (i < n) {
        const char32_t cp = chars[static_cast<std::size_t>(i)].codepoint;
        const float size = chars[static_cast<std::size_t>(i)].size * scale;
        // The break lends its own size to the line it ends, which gives a blank line its height.
        if (cp == '\n') {
            touch(out.lines.back(), size);
            newLine();
            ++i;
            continue;
        }
        if (IsControl(cp) && cp != '\t') {
            ++i;
            continue;
        }
        // A run of spaces, then the word after it.
        int spacesEnd = i;
        float spaceWidth = 0.0f;
        while (spacesEnd < n && IsSpace(chars[static_cast<std::size_t>(spacesEnd)].codepoint)) {
            const auto& c = chars[static_cast<std::size_t>(spacesEnd)];
            spaceWidth += Advance(font, c, c.size * scale);
            ++spacesEnd;
        }
        int wordEnd = spacesEnd;
        float wordWidth = 0.0f;
        while (wordEnd < n) {
            const auto& c = chars[static_cast<std::size_t>(wordEnd)];
            if (IsSpace(c.codepoint) || c.codepoint == '\n') break;
            if (!IsControl(c.codepoint)) wordWidth += Advance(font, c, c.size * scale);
            ++wordEnd;
        }
        // With a width of 100 and the pen at 60, a space of 10 and a word of 35 make 105 and wrap;
        // a word of 30 makes exactly 100 and stays.
        const bool breakHere = maxWidth > 0.0f && hasVisible() && x + spaceWidth + wordWidth > maxWidth;
        if (breakHere) {
            // The spaces at a wrap vanish; the word starts the next line.
            newLine();
        } else {
            for (int k = i; k < spacesEnd; ++k) place(k, chars[static_cast<std::size_t>(k)].size * scale);
        }
        for (int k = spacesEnd; k < wordEnd; ++k) {
            const auto& c = chars[static_cast<std::size_t>(k)];
            if (IsControl(c.codepoint)) continue;
            const float csize = c.size * scale;
            // A word longer than the whole width breaks between letters.
            if (maxWidth > 0.0f && wordWidth > maxWidth && hasVisible() &&
                x + Advance(font, c, csize) > maxWidth) {
                newLine();
            }
            place(k, csize);
        }
        i = wordEnd;
    }

    const float baseSize = s.fontSize * scale;
    for (Line& line : out.lines) {
        // Lines that nothing has touched, such as empty text or the one after a final newline,
        // take the base font size so that they still count in the block height.
        if (line.height <= 0.0f) touch(line, baseSize);
        out.size.x = std::max(out.size.x, line.width);
        out.size.y += line.height * s.lineSpacing;
    }
    return out;
}

// A box side of zero or less sets no limit in that direction.
bool Fits(const Arrangement& a, const TextLayout::Settings& s) {
    return (s.boxSize.x <= 0.0f || a.size.x <= s.boxSize.x + kFitSlack) &&
           (s.boxSize.y <= 0.0f || a.size.y <= s.boxSize.y + kFitSlack);
}

struct Fitted {
    Arrangement arrangement;
    float scale = 1.0f;
    bool fits = true;
};

// Searches for the largest scale that fits by halving the range between the minimum size and full
// size. When even the minimum is too big, that smallest arrangement is returned with fits false.
Fitted Fit(const Font& font, const Chars& chars, const TextLayout::Settings& s) {
    Fitted f{Arrange(font, chars, s, 1.0f), 1.0f, true};
    f.fits = Fits(f.arrangement, s);
    if (f.fits || !s.bestFit || s.fontSize <= 0.0f) return f;
    // A minimum of 10 at font size 32 gives 0.3125. The clamp turns a minimum above the font size
    // into 1, so text never grows.
    float lo = std::clamp(s.minFontSize / s.fontSize, 0.0f, 1.0f);
    Arrangement smallest = Arrange(font, chars, s, lo);
    if (!Fits(smallest, s)) return {std::move(smallest), lo, false};
    float hi = 1.0f;
    Arrangement best = std::move(smallest);
    // lo always fits and best is always its arrangement. Ten halvings narrow a range of 0.6875 to
    // about 0.0007, or 0.02 units at size 32.
    for (int step = 0; step < 10; ++step) {
        const float mid = 0.5f * (lo + hi);
        Arrangement a = Arrange(font, chars, s, mid);
        if (Fits(a, s)) {
            lo = mid;
            best = std::move(a);
        } else {
            hi = mid;
        }
    }
    return {std::move(best), lo, true};
}

Chars ToChars(std::string_view text, const TextLayout::Settings& s) {
    return RichText::Parse(text, s.color, s.fontSize, s.richText);
}

// The free space may be negative, which also covers a box of zero width: at x 200 a block 80 wide
// starts at 160 when centred and at 120 when right-aligned.
glm::vec2 BlockOrigin(const Arrangement& a, const TextLayout::Settings& s) {
    glm::vec2 o = s.boxPosition;
    const float freeY = s.boxSize.y - a.size.y;
    if (s.vertical == TextLayout::VerticalAlign::Middle) o.y += freeY * 0.5f;
    if (s.vertical == TextLayout::VerticalAlign::Bottom) o.y += freeY;
    const float freeX = s.boxSize.x - a.size.x;
    if (s.horizontal == TextLayout::HorizontalAlign::Center) o.x += freeX * 0.5f;
    if (s.horizontal == TextLayout::HorizontalAlign::Right) o.x += freeX;
    return o;
}

// Aligns each line by its own width, so short lines are centred separately instead of following
// the widest one.
float LineStart(const Line& line, const TextLayout::Settings& s) {
    const float free = s.boxSize.x - line.width;
    switch (s.horizontal) {
        case TextLayout::HorizontalAlign::Left:
            return s.boxPosition.x;
        case TextLayout::HorizontalAlign::Center:
            return s.boxPosition.x + free * 0.5f;
        case TextLayout::HorizontalAlign::Right:
            return s.boxPosition.x + free;
    }
    return s.boxPosition.x;
}

}  // namespace

glm::vec2 TextLayout::Measure(const Font& font, std::string_view text, const Settings& settings) {
    return Fit(font, ToChars(text, settings), settings).arrangement.size;
}

TextLayout::Result TextLayout::Layout(const Font& font, std::string_view text, const Settings& s) {
    const Chars chars = ToChars(text, s);
    const Fitted fitted = Fit(font, chars, s);
    const Arrangement& a = fitted.arrangement;

    Result r;
    r.origin = BlockOrigin(a, s);
    r.size = a.size;
    r.lineCount = static_cast<int>(a.lines.size());
    r.fontSize = s.fontSize * fitted.scale;
    r.overflows = !fitted.fits;

    std::vector<Quad> fills;
    fills.reserve(chars.size());
    float top = r.origin.y;
    for (std::size_t li = 0; li < a.lines.size(); ++li) {
        const Line& line = a.lines[li];
        // Spacing is added below the line when top advances, so it does not move the first
        // baseline.
        const float baseline = top + line.ascent;
        const float start = LineStart(line, s);
        for (const Placed& p : line.glyphs) {
            const RichText::Char& c = chars[static_cast<std::size_t>(p.index)];
            if (IsSpace(c.codepoint)) continue;
            const Font::Glyph& g = font.GetGlyph(c.codepoint);
            if (!g.hasQuad) continue;
            Quad q;
            // Bold shifts the pen by half of its extra advance, which leaves equal room for the
            // growth on both sides of the glyph.
            const glm::vec2 pen{start + p.x + (c.bold ? kBoldGrowthEm * p.size : 0.0f), baseline};
            q.min = pen + glm::vec2{g.x0, g.y0} * p.size;
            q.max = pen + glm::vec2{g.x1, g.y1} * p.size;
            q.uvMin = {g.u0, g.v0};
            q.uvMax = {g.u1, g.v1};
            q.color = c.color;
            // A lower threshold takes in field pixels farther from the outline, which is how the
            // same glyph gets thicker.
            q.edge = Font::EdgeValue() - (c.bold ? font.EdgeShift(kBoldGrowthEm * p.size, p.size) : 0.0f);
            q.codepoint = c.codepoint;
            q.charIndex = p.index;
            q.line = static_cast<int>(li);
            fills.push_back(q);
        }
        top += line.height * s.lineSpacing;
    }

    // All effect quads go in ahead of all fills, so one glyph's outline or shadow cannot cover its
    // neighbour's fill.
    if (s.effect != Effect::None) {
        r.quads.reserve(fills.size() * 2);
        for (const Quad& f : fills) {
            Quad e = f;
            e.layer = Layer::Effect;
            e.color = s.effectColor;
            // Multiplying the alphas lets the effect fade together with its text.
            e.color.w *= f.color.w;
            if (s.effect == Effect::Outline) {
                const float glyphSize = chars[static_cast<std::size_t>(f.charIndex)].size * fitted.scale;
                const float width = std::min(s.outlineWidth * fitted.scale, font.MaxGrowth(glyphSize));
                // Starting from the fill's own edge puts the outline around the thickened shape of
                // a bold glyph. The floor keeps the threshold above zero, where even the empty
                // corners of the quad would be painted.
                e.edge = std::max(0.02f, f.edge - font.EdgeShift(std::max(width, 0.0f), glyphSize));
            } else {
                // The offset shrinks with the best fit, keeping the shadow in proportion to the
                // glyphs.
                const glm::vec2 offset = s.shadowOffset * fitted.scale;
                e.min += offset;
                e.max += offset;
            }
            r.quads.push_back(e);
        }
    }
    r.quads.insert(r.quads.end(), fills.begin(), fills.end());
    return r;
}

}  // namespace eng
