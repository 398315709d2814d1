#pragma once
// A text widget: UTF-8 text with the rich-text tags of ui/text (and "{0}" placeholders filled through
// SetFormatted), laid out in the node's rectangle with TextLayout: font size, colour, alignment, word wrap,
// best fit and an outline or shadow. The layout is in canvas units and is redone only when the text, a
// setting or the rectangle's size changes; moving, scaling or fading the label reuses it.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/EnumNames.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/text/TextLayout.h"

namespace eng {

// Text widget.
class Label final : public UIGraphic {
public:
    BRAWL_NESTED_ENUM(Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                      LowerLeft, LowerCenter, LowerRight);
    BRAWL_NESTED_ENUM(Effect, None, Outline, Shadow);

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // Fills "{N}" in `format` with args[N] (see FormatText) and shows the result.
    void SetFormatted(std::string_view format, const std::vector<std::string>& args);

    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size; }

    // The font file in use; an empty path (default) is the game's default font.
    void SetFontPath(std::string path) { font = std::move(path); }
    const Font* GetFont();
    // Fonts are baked once per file and kept for the run.
    static std::shared_ptr<const Font> LoadFont(const std::string& path);
    // Starts reading `path` (empty: the default font) on a worker, so the first label to draw finds it
    // ready instead of reading it inside a frame; the first LoadFont of the path waits for the worker and
    // reports what went wrong as a direct load would. A path already loaded or started is left alone.
    // Called on the thread that draws, like LoadFont.
    static void PreloadFont(const std::string& path = {});

    // The layout as drawn (canvas units, y down from the rectangle's top-left); lays out if needed.
    const TextLayout::Result& Layout();
    // The same for a rectangle of the given size (canvas units).
    const TextLayout::Result& LayoutIn(glm::vec2 box);
    // Size the text wants with the current settings and no box limits (canvas units).
    glm::vec2 PreferredSize();
    // How many times the text was laid out (for checks that moving a label does not re-layout it).
    int LayoutCount() const { return layoutCount_; }

    // A caret before displayed character `index` (-1: none), drawn in the text colour; text inputs use it.
    void SetCaret(int index) { caretIndex_ = index; }
    int Caret() const { return caretIndex_; }

    void Populate(UIDrawList& out, const DrawContext& ctx) override;

    static void DeclareFields(Fields<Label>& f);

    std::string text;                            // UTF-8 with rich-text tags, default empty
    std::string font;                            // font file path, default "" (Font::kDefaultPath)
    float fontSize = 32.0f;                      // canvas units per em, default 32
    Alignment alignment = Alignment::UpperLeft;  // in the rectangle, default UpperLeft
    bool wordWrap = true;                        // default true
    bool richText = true;                        // interpret tags, default true (false for player-typed text)
    bool bestFit = false;                        // shrink to fit the rectangle, default false
    float minFontSize = 10.0f;                   // canvas units, best fit's floor, default 10
    float lineSpacing = 1.0f;                    // multiple of the line height, default 1
    Effect effect = Effect::None;                // default None
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};  // default opaque black
    float outlineWidth = 2.0f;                      // canvas units, default 2
    glm::vec2 shadowOffset{2.0f, 2.0f};             // canvas units (x right, y down), default (2, 2)
    float caretWidth = 3.0f;                        // canvas units, default 3

private:
    TextLayout::Settings CurrentSettings(glm::vec2 box) const;
    bool NeedsLayout(const TextLayout::Settings& s) const;

    std::shared_ptr<const Font> font_;
    UITextureId atlas_ = 0;
    std::string loadedPath_;
    bool fontTried_ = false;
    TextLayout::Result layout_;
    TextLayout::Settings laidOut_;
    std::string laidOutText_;
    bool hasLayout_ = false;
    int layoutCount_ = 0;
    int caretIndex_ = -1;
};

}  // namespace eng
