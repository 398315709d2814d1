/*
 * Turns marked-up label text into a flat list of codepoints, each carrying the style in force
 * where it stands. Parse scans for '<', hands the body of each candidate tag to ReadTag, and
 * applies the result to a stack of colours, a stack of sizes and two depth counters. ReadTag only
 * interprets a tag and changes no state, while ParseColor turns names and hex digits into colours
 * for it. Whatever cannot be applied falls back to literal text, so parsing has no failure result.
 */
#include "platform/ui/text/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/base/NumberText.h"
#include "platform/ui/text/Utf8.h"

namespace eng {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// Names must be lower case, because ParseColor lowers its input and then compares exactly. Values
// are packed as 0xRRGGBBAA.
constexpr std::array<NamedColor, 24> kNamedColors = {{
    {"aqua", 0x00FFFFFF},   {"black", 0x000000FF},    {"blue", 0x0000FFFF},    {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},   {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF}, {"gold", 0xFFD700FF},
    {"green", 0x008000FF},  {"grey", 0x808080FF},     {"gray", 0x808080FF},    {"lightblue", 0xADD8E6FF},
    {"lime", 0x00FF00FF},   {"magenta", 0xFF00FFFF},  {"maroon", 0x800000FF},  {"navy", 0x000080FF},
    {"olive", 0x808000FF},  {"orange", 0xFFA500FF},   {"purple", 0x800080FF},  {"red", 0xFF0000FF},
    {"silver", 0xC0C0C0FF}, {"teal", 0x008080FF},     {"white", 0xFFFFFFFF},   {"yellow", 0xFFFF00FF},
}};

// Red sits in the top byte and alpha in the lowest: 0xFFA500FF gives about (1, 0.647, 0, 1).
glm::vec4 FromRgba(std::uint32_t v) {
    return {static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
            static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII text can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Strips one pair of matching quotes. The length check keeps a lone quote from counting as both
// ends. The result still points into the caller's text.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\''))) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<float> ParseNumber(std::string_view v) {
    return ParseFloat(v);
}

enum class TagKind { Color, Size, Bold, Italic };

// color is meaningful only for an opening Color tag and size only for an opening Size tag;
// otherwise they keep their defaults.
struct Tag {
    TagKind kind;
    bool closing = false;
    glm::vec4 color{1.0f};
    float size = 0.0f;
};

// Reads one tag body (between '<' and '>'); empty when it is not one we understand.
std::optional<Tag> ReadTag(std::string_view body, float currentSize) {
    if (body.empty()) return std::nullopt;
    Tag tag{TagKind::Bold};
    if (body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const std::size_t eq = body.find('=');
    // Without '=' the whole body is the name. Nothing is trimmed, so "color =red" yields the name
    // "color " and is rejected.
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    const bool hasValue = eq != std::string_view::npos;
    if (tag.closing && hasValue) return std::nullopt;

    if (name == "b" || name == "i") {
        if (hasValue) return std::nullopt;
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return tag;
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing) return tag;
        const auto c = RichText::ParseColor(value);
        if (!c) return std::nullopt;
        tag.color = *c;
        return tag;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return tag;
        std::string_view v = value;
        // Tested after unquoting, so size="50%" works as well as size=50%.
        const bool percent = !v.empty() && v.back() == '%';
        if (percent) v.remove_suffix(1);
        const auto n = ParseNumber(v);
        // A size of zero or less would make glyphs vanish; such a tag is a typo and shows as text.
        if (!n || !(*n > 0.0f) || *n > 10000.0f) return std::nullopt;
        // A percentage is relative to the enclosing size, so nesting compounds: 50% inside 32
        // gives 16, and another 50% inside that gives 8.
        tag.size = percent ? currentSize * *n / 100.0f : *n;
        return tag;
    }
    return std::nullopt;
}

}  // namespace

std::optional<glm::vec4> RichText::ParseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // Requires every character to be consumed; otherwise "#12G" would pass as the number 0x12.
        if (ec != std::errc() || ptr != hex.data() + hex.size()) return std::nullopt;
        if (hex.size() <= 4) {  // #RGB(A): each digit doubled
            // A missing alpha digit becomes F. For "#F80", v is 0xF80, digits is 0xF80F and the
            // loop builds 0xFF8800FF.
            const std::uint32_t digits = hex.size() == 3 ? (v << 4) | 0xF : v;
            std::uint32_t full = 0;
            for (int i = 3; i >= 0; --i) {
                const std::uint32_t d = (digits >> (i * 4)) & 0xF;
                full = (full << 8) | (d << 4) | d;
            }
            return FromRgba(full);
        }
        // Six digits are moved up a byte to make room for opaque alpha: 0x123456 becomes
        // 0x123456FF.
        return FromRgba(hex.size() == 6 ? (v << 8) | 0xFF : v);
    }
    const std::string name = Lower(value);
    for (const NamedColor& c : kNamedColors) {
        if (c.name == name) return FromRgba(c.rgba);
    }
    return std::nullopt;
}

std::vector<RichText::Char> RichText::Parse(std::string_view text, glm::vec4 color, float size, bool markup) {
    std::vector<Char> out;
    out.reserve(text.size());
    // The caller's colour and size are the bottom entries and are never popped, so back() is valid
    // throughout.
    std::vector<glm::vec4> colors{color};
    std::vector<float> sizes{size};
    // Depths rather than flags, so in "<b><b>x</b>y</b>" the y is still bold.
    int bold = 0;
    int italic = 0;

    std::size_t i = 0;
    // Reads the style at the moment of the call, so text must be emitted before the tag that
    // follows it is applied.
    const auto emitText = [&](std::string_view part) {
        for (char32_t cp : Utf8::Decode(part)) {
            out.push_back({cp, colors.back(), sizes.back(), bold > 0, italic > 0});
        }
    };
    while (i < text.size()) {
        // Cutting at '<' and '>' cannot split a character, since UTF-8 never uses ASCII bytes
        // inside a multi-byte sequence.
        const std::size_t open = markup ? text.find('<', i) : std::string_view::npos;
        if (open == std::string_view::npos) {
            emitText(text.substr(i));
            break;
        }
        emitText(text.substr(i, open - i));
        const std::size_t close = text.find('>', open + 1);
        // Another '<' before the '>' means this one is not the start of a tag.
        const std::size_t nextOpen = text.find('<', open + 1);
        std::optional<Tag> tag;
        if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
            tag = ReadTag(text.substr(open + 1, close - open - 1), sizes.back());
        }
        bool applied = false;
        if (tag) {
            applied = true;
            switch (tag->kind) {
                case TagKind::Color:
                    if (!tag->closing) {
                        colors.push_back(tag->color);
                    } else if (colors.size() > 1) {
                        colors.pop_back();
                    } else {
                        // Nothing is open to close, so the tag is left to be shown as text.
                        applied = false;
                    }
                    break;
                case TagKind::Size:
                    if (!tag->closing) {
                        sizes.push_back(tag->size);
                    } else if (sizes.size() > 1) {
                        sizes.pop_back();
                    } else {
                        applied = false;
                    }
                    break;
                case TagKind::Bold:
                case TagKind::Italic: {
                    // Each kind of tag is tracked separately, so overlapping tags such as
                    // "<b><color=red>x</b>y</color>" work: y is red but not bold.
                    int& depth = tag->kind == TagKind::Bold ? bold : italic;
                    if (!tag->closing) {
                        ++depth;
                    } else if (depth > 0) {
                        --depth;
                    } else {
                        applied = false;
                    }
                    break;
                }
            }
        }
        if (applied) {
            i = close + 1;
        } else {
            // Only the '<' is emitted and scanning resumes right after it, so the rest is examined
            // again: in "<<b>x" the first '<' is shown and the <b> still applies.
            emitText("<");
            i = open + 1;
        }
    }
    return out;
}

}  // namespace eng
