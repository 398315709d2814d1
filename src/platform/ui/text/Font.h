#pragma once
// A TrueType font turned into one signed-distance-field glyph atlas plus the metrics and kerning text
// layout needs. CPU-side only: the renderer uploads Atlas() as a one-channel texture.
//
// Why a distance field and not bitmaps at a few sizes: the game's labels are tweened in scale (flying
// score labels, popping titles) and shown from small HUD numbers to big banners; one SDF atlas stays sharp
// at every size, and outlines, shadows and bold are the same glyphs drawn with another edge threshold,
// so they need no extra atlas.
//
// Drawing a quad: s = atlas sample (0..1) at the quad's UV; w = fwidth(s) * 0.75 (or a constant from the
// scale); alpha = smoothstep(quad.edge - w, quad.edge + w, s) * colour.a. The value 0.5 (128) is the
// outline of the glyph; every atlas pixel farther out lowers it by DistanceValuePerPixel().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// A loaded font: glyph atlas, per-glyph quads and advances, line metrics and kerning (all per unit font
// size, so multiply by the font size in screen units).
class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

    struct Settings {
        std::string path = kDefaultPath;
        float bakeSize = 48.0f;  // atlas pixels per em, default 48
        int padding = 8;         // atlas pixels of distance field around each glyph, default 8
        // Inclusive codepoint ranges put in the atlas; default Latin (with Latin-1 and Extended-A) and the
        // common punctuation and currency signs.
        std::vector<std::pair<char32_t, char32_t>> ranges = {
            {0x20, 0x7E}, {0xA0, 0xFF}, {0x100, 0x17F}, {0x2010, 0x2026}, {0x20AC, 0x20AC}};
        // Folders holding baked atlases, searched in order; the first valid one is used. A bake (when none
        // is valid) is written into the last one. Empty: the cache folders set with SetCacheFolders.
        std::vector<std::filesystem::path> cacheFolders;
        bool useCache = true;  // false: always bake (the bake tool and tests of the baker)
    };

    // Where a glyph sits relative to the pen on the baseline, per unit font size (y down), and where it
    // is in the atlas (UV 0..1, v down). Empty glyphs (space) have no quad but an advance.
    struct Glyph {
        char32_t codepoint = 0;
        float advance = 0.0f;
        bool hasQuad = false;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };

    // Loads and bakes the font. On failure returns null and sets *error to a line naming the file and
    // what is wrong (also logged); never crashes on a missing, truncated or foreign file.
    static std::shared_ptr<const Font> Load(const Settings& settings, std::string* error = nullptr);
    static std::shared_ptr<const Font> Load(const std::string& path, std::string* error = nullptr);

    // Baking the distance field takes most of a second, so baked atlases are kept in files keyed by the
    // font file's contents and the bake settings. A cache file is checked (header, key, sizes, checksum)
    // before it is used; a missing, stale or damaged one is baked again and rewritten. These folders serve
    // every Load whose settings name none: a read-only folder baked at build time, then the data folder.
    static void SetCacheFolders(std::vector<std::filesystem::path> folders);
    // The cache file name for these settings (depends on the font file's bytes); empty if it cannot be read.
    static std::string CacheFileName(const Settings& settings);
    // Bakes (or finds) the atlas and writes it into `folder`; false with the reason in *error on failure.
    static bool BakeInto(const Settings& settings, const std::filesystem::path& folder,
                         std::string* error = nullptr);
    // Whether this font came from a cache file rather than a fresh bake.
    bool FromCache() const { return fromCache; }

    const std::string& Path() const { return path; }

    // The glyph for a codepoint; one the atlas lacks comes back as the '?' glyph.
    const Glyph& GetGlyph(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const;
    // Extra advance between two codepoints, per unit font size (negative pulls them together).
    float Kerning(char32_t left, char32_t right) const;

    float Ascent() const { return ascent; }    // above the baseline, positive
    float Descent() const { return descent; }  // below the baseline, negative
    float LineGap() const { return lineGap; }
    float LineHeight() const { return ascent - descent + lineGap; }

    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    // One byte per pixel, row-major from the top row: the distance field.
    const std::vector<std::uint8_t>& Atlas() const { return atlas; }
    // Moves the atlas pixels out, for the UI image registry of a run that frees pictures once they are
    // uploaded (UITextureRegistry::FontAtlas): the registry then holds the only copy until the upload,
    // and none is left after it. Atlas() is empty afterwards; its size stays. Layout reads only the glyph
    // table, never the pixels. Main thread, as every use of a loaded font.
    std::vector<std::uint8_t> TakeAtlas() const { return std::move(atlas); }
    std::uint8_t AtlasAt(int x, int y) const { return atlas[static_cast<std::size_t>(y) * atlasWidth + x]; }

    // Distance-field calibration: the glyph outline's value (0..1) and how much the value changes per atlas
    // pixel of distance.
    static constexpr float EdgeValue() { return 128.0f / 255.0f; }
    float DistanceValuePerPixel() const;
    // How far the edge threshold moves to grow a glyph by `distance` screen units at `fontSize`.
    float EdgeShift(float distance, float fontSize) const;
    // The largest growth (screen units at fontSize) the padding of the field still holds.
    float MaxGrowth(float fontSize) const;
    float BakeSize() const { return bakeSize; }

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

private:
    Font();
    struct Impl;
    friend struct FontCacheFile;
    // Renders the glyphs' distance fields and packs them; an error line (without the path) on failure.
    static std::string Bake(Font& font, const Settings& settings);
    std::unique_ptr<Impl> impl;  // the font file and stb's parsed view of it, for kerning outside ASCII

    std::string path;
    float bakeSize = 48.0f;
    int padding = 8;
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;
    std::vector<Glyph> ascii;  // 0x20..0x7E by codepoint - 0x20; the common case without a hash lookup
    std::unordered_map<char32_t, Glyph> others;
    std::vector<float> asciiKerning;  // 95 x 95
    int atlasWidth = 0, atlasHeight = 0;
    mutable std::vector<std::uint8_t> atlas;  // empty once handed over (TakeAtlas)
    bool fromCache = false;
};

}  // namespace eng
