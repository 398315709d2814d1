/*
 * Draws a text widget by turning its public fields into textured quads. Populate fetches the font,
 * has LayoutIn arrange the text in the node's rectangle, emits one quad per layout quad and then
 * an optional caret. The fields can be written directly, so no setter marks anything dirty:
 * LayoutIn compares the current text and settings with those of the stored layout. Loaded and
 * pending fonts sit in maps shared by the labels and used without a lock, so LoadFont and
 * PreloadFont must stay on one thread.
 */
#include "platform/ui/Label.h"

#include <future>
#include <map>

#include "platform/assets/FieldCodec.h"
#include "platform/base/Worker.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/text/FormatText.h"
#include "platform/ui/text/Utf8.h"

namespace eng {

namespace {

// Untagged text is laid out in this colour and takes the label's colour at draw time, so colour fades
// never re-layout. Tag colours are whole 8-bit steps (k / 255); this is halfway between steps, so no tag
// can produce it.
const glm::vec3 kUntagged(0.5f / 255.0f, 1.5f / 255.0f, 2.5f / 255.0f);

// Leaves out boxPosition, which CurrentSettings sets to zero every time. A setting added to
// CurrentSettings must be compared here too, or changing it would keep the old layout on screen.
bool Same(const TextLayout::Settings& a, const TextLayout::Settings& b) {
    return a.fontSize == b.fontSize && a.color == b.color && a.boxSize == b.boxSize &&
           a.horizontal == b.horizontal && a.vertical == b.vertical && a.wordWrap == b.wordWrap &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.bestFit == b.bestFit &&
           a.minFontSize == b.minFontSize && a.effect == b.effect && a.effectColor == b.effectColor &&
           a.outlineWidth == b.outlineWidth && a.shadowOffset == b.shadowOffset;
}

}  // namespace

namespace {

std::map<std::string, std::shared_ptr<const Font>>& LoadedFonts() {
    static std::map<std::string, std::shared_ptr<const Font>> fonts;
    return fonts;
}

// Fonts being read on a worker (PreloadFont), until their first LoadFont.
std::map<std::string, std::future<std::shared_ptr<const Font>>>& PendingFonts() {
    static std::map<std::string, std::future<std::shared_ptr<const Font>>> pending;
    return pending;
}

// Gives the empty path and the default path one key, so both share a single cache entry.
std::string FontKey(const std::string& path) {
    return path.empty() ? std::string(Font::kDefaultPath) : path;
}

}  // namespace

std::shared_ptr<const Font> Label::LoadFont(const std::string& path) {
    auto& cache = LoadedFonts();
    const std::string key = FontKey(path);
    const auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const Font> loaded;
    auto& pending = PendingFonts();
    if (const auto p = pending.find(key); p != pending.end()) {
        // Blocks until the worker is done. A future's value can be taken only once, so the entry
        // is erased and later calls are served from the cache.
        loaded = p->second.get();  // the worker logged what was wrong, as Font::Load does
        pending.erase(p);
    } else {
        loaded = Font::Load(key);  // logs what is wrong on failure
    }
    // A null result is stored as well, so a font that failed to load is not read again on each
    // call.
    cache[key] = loaded;
    return loaded;
}

void Label::PreloadFont(const std::string& path) {
    const std::string key = FontKey(path);
    // Checked before RunOnWorker is called, because emplace would notice a duplicate key only
    // after the second read had been started.
    if (LoadedFonts().count(key) != 0 || PendingFonts().count(key) != 0) return;
    PendingFonts().emplace(key, RunOnWorker([key] { return Font::Load(key); }));
}

// Only the filled-in result is kept, not the format, so a changed argument needs another call.
void Label::SetFormatted(std::string_view format, const std::vector<std::string>& args) {
    text = FormatText(format, args);
}

const Font* Label::GetFont() {
    // fontTried_ lets the first call through even when font is empty and so equals loadedPath_.
    // After that a failed path is not tried again until font changes. A change also drops the
    // atlas id and the layout, which belong to the previous font.
    if (!fontTried_ || loadedPath_ != font) {
        fontTried_ = true;
        loadedPath_ = font;
        font_ = LoadFont(font);
        atlas_ = 0;
        hasLayout_ = false;
    }
    return font_.get();
}

TextLayout::Settings Label::CurrentSettings(glm::vec2 box) const {
    TextLayout::Settings s;
    s.fontSize = fontSize;
    s.color = glm::vec4(kUntagged, 1.0f);
    s.boxPosition = glm::vec2(0.0f);
    s.boxSize = box;
    // Alignment runs in rows of three, so the remainder is the column and the quotient the row:
    // MiddleRight is 5, giving column 2 and row 1. Reordering any of these enums breaks the
    // mapping.
    const int a = static_cast<int>(alignment);
    s.horizontal = static_cast<TextLayout::HorizontalAlign>(a % 3);
    s.vertical = static_cast<TextLayout::VerticalAlign>(a / 3);
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.richText = richText;
    s.bestFit = bestFit;
    s.minFontSize = minFontSize;
    s.effect = static_cast<TextLayout::Effect>(effect);
    s.effectColor = effectColor;
    s.outlineWidth = outlineWidth;
    s.shadowOffset = shadowOffset;
    return s;
}

bool Label::NeedsLayout(const TextLayout::Settings& s) const {
    return !hasLayout_ || laidOutText_ != text || !Same(s, laidOut_);
}

const TextLayout::Result& Label::Layout() {
    const UIRect* rect = Rect();
    return LayoutIn(rect != nullptr ? rect->Size() : glm::vec2(0.0f));
}

// The returned reference points at layout_, so its contents change with the next re-layout.
// Negative box sizes are raised to zero before they are compared or used.
const TextLayout::Result& Label::LayoutIn(glm::vec2 box) {
    box = glm::max(box, glm::vec2(0.0f));
    const Font* f = GetFont();
    const TextLayout::Settings s = CurrentSettings(box);
    if (f != nullptr && NeedsLayout(s)) {
        layout_ = TextLayout::Layout(*f, text, s);
        laidOut_ = s;
        laidOutText_ = text;
        hasLayout_ = true;
        ++layoutCount_;
    }
    return layout_;
}

glm::vec2 Label::PreferredSize() {
    const Font* f = GetFont();
    if (f == nullptr) return glm::vec2(0.0f);
    TextLayout::Settings s = CurrentSettings(glm::vec2(0.0f));
    // There is no rectangle to shrink into here, so the size is measured at the full fontSize. The
    // stored layout and layoutCount_ stay untouched.
    s.bestFit = false;
    return TextLayout::Measure(*f, text, s);
}

void Label::Populate(UIDrawList& out, const DrawContext& ctx) {
    const glm::vec4 base = DrawColor(ctx);
    // A fully transparent label leaves before any font or layout work, and its caret is not drawn
    // either.
    if (base.w <= 0.0f) return;
    const Font* f = GetFont();
    if (f == nullptr) return;
    const glm::vec4 r = ctx.rect;
    const TextLayout::Result& result = LayoutIn({r.z - r.x, r.w - r.y});
    UITextureRegistry& registry = UITextureRegistry::Instance();
    // The id is kept between draws and requested again only when the registry has no texture for
    // it.
    if (registry.GetTexture(atlas_) == nullptr) atlas_ = registry.FontAtlas(*f);
    const UITextureId atlas = atlas_;
    // Layout space is y down from the rectangle's top-left; the node frame is y up from the pivot.
    const auto toFrame = [&r](glm::vec2 p) { return glm::vec2(r.x + p.x, r.w - p.y); };
    for (const TextLayout::Quad& g : result.quads) {
        // Corners run top-left, top-right, bottom-right, bottom-left, and uvs must follow the same
        // order. With r = (-50, -20, 50, 20), the layout point (10, 5) becomes (-40, 15).
        const glm::vec2 corners[4] = {toFrame(g.min), toFrame({g.max.x, g.min.y}), toFrame(g.max),
                                      toFrame({g.min.x, g.max.y})};
        const glm::vec2 uvs[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        glm::vec4 c = g.color;
        if (g.layer == TextLayout::Layer::Fill) {
            // Tag colours replace the label's colour; the label's alpha, tint and groups still apply.
            c = glm::vec4(glm::vec3(g.color) * glm::vec3(Tint()), g.color.w);
            const bool tagged = glm::vec3(g.color) != kUntagged;
            if (!tagged) c = glm::vec4(glm::vec3(base), c.w);
            // Alphas multiply, so a glyph at 0.5 in a label at 0.5 is drawn at 0.25.
            c.w *= base.w;
        } else {
            // Outline and shadow quads keep their own colour and take only the label's alpha, so
            // they fade together with the text.
            c.w *= base.w;
        }
        UIDrawList::Quad& q = Emit(out, ctx, corners, uvs, c);
        q.texture = atlas;
        q.kind = UIDrawList::Kind::Text;
        q.edge = g.edge;
    }
    // The index counts code points of text, tags included, and one past the end is drawn at the
    // end. The caret is placed on the first line, at the layout's origin plus the width of the
    // text before it.
    if (caretIndex_ >= 0) {
        const std::u32string shown = Utf8::Decode(text);
        const auto count = static_cast<std::size_t>(caretIndex_) < shown.size()
                               ? static_cast<std::size_t>(caretIndex_)
                               : shown.size();
        TextLayout::Settings s = CurrentSettings(glm::vec2(0.0f));
        s.bestFit = false;
        const float prefix = TextLayout::Measure(*f, Utf8::Encode(shown.substr(0, count)), s).x;
        const float lineH = f->LineHeight() * result.fontSize;
        const float width = r.z - r.x, height = r.w - r.y;
        float x0 = result.origin.x, y0 = result.origin.y;
        // Empty text has no glyphs to take a position from, so the alignment gives it. For
        // MiddleCenter in a 200 by 60 box with a line height of 40, column and row are both 1, so
        // x0 is 100 and y0 is 10.
        if (shown.empty()) {
            const int a = static_cast<int>(alignment);
            const int column = a % 3, row = a / 3;
            x0 = width * 0.5f * static_cast<float>(column);
            y0 = (height - lineH) * 0.5f * static_cast<float>(row);
        }
        const glm::vec2 tl = toFrame({x0 + prefix, y0}), br = toFrame({x0 + prefix + caretWidth, y0 + lineH});
        const glm::vec2 corners[4] = {tl, {br.x, tl.y}, br, {tl.x, br.y}};
        const glm::vec2 uvs[4] = {};
        // Unlike the glyph quads, this one is given neither the font atlas nor the Text kind.
        Emit(out, ctx, corners, uvs, base);
    }
}

// The caret index, font and layout caches are not declared, being run-time state.
void Label::DeclareFields(Fields<Label>& f) {
    DeclareGraphicFields(f);
    f.Add("text", &Label::text)
        .Add("font", &Label::font)
        .Add("fontSize", &Label::fontSize)
        .Add("alignment", &Label::alignment)
        .Add("wordWrap", &Label::wordWrap)
        .Add("richText", &Label::richText)
        .Add("bestFit", &Label::bestFit)
        .Add("minFontSize", &Label::minFontSize)
        .Add("lineSpacing", &Label::lineSpacing)
        .Add("effect", &Label::effect)
        .Add("effectColor", &Label::effectColor)
        .Add("outlineWidth", &Label::outlineWidth)
        .Add("shadowOffset", &Label::shadowOffset)
        .Add("caretWidth", &Label::caretWidth);
}

}  // namespace eng
