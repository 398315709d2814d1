/*
 * Fills a font from its file either by reading a baked cache file or by rendering and packing the
 * glyphs' distance fields. Load drives it: it checks and parses the bytes, takes the line metrics,
 * hashes bytes and settings into a key, tries the cache folders under that key, and falls back to
 * Bake, whose result it writes to the last folder. Both routes fill the same glyph tables, kerning
 * table, glyph index and atlas, so the lookups at the end work alike after either. The cache
 * folder list is shared by all loads and guarded by a mutex.
 */
#include "platform/ui/text/Font.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

// Their implementations are StbRectPack.cpp and StbTrueType.cpp.
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "platform/base/CheckedFile.h"
#include "platform/base/Log.h"

namespace eng {

// The parsed view in info points into data, so data must stay alive and unresized once
// stbtt_InitFont has run. glyphIndex maps each codepoint in the atlas to its glyph number in the
// font file; Kerning and the cache writer work from it.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::unordered_map<char32_t, int> glyphIndex;
};

namespace {

constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kLastAscii = 0x7E;
// 0x7E - 0x20 + 1 = 95 slots; the kerning table is this count squared.
constexpr std::size_t kAsciiCount = kLastAscii - kFirstAscii + 1;
// Limits both the growth of a fresh atlas and the sizes accepted from a cache file.
constexpr int kMaxAtlasSide = 4096;

// Font files store numbers big-endian. The caller must have checked that four bytes exist at this
// position.
std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           std::uint32_t{d[at + 3]};
}
std::uint32_t Be16(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 8) | std::uint32_t{d[at + 1]};
}

// stb_truetype trusts the file's offsets. Check the table directory against the file size first, so a
// truncated or foreign file is refused with a reason instead of being read out of bounds.
std::string CheckTableDirectory(const std::vector<unsigned char>& d, std::size_t& fontOffset) {
    // Twelve bytes is the fixed header in front of the table records; the reads of the tag and the
    // table count rely on it.
    if (d.size() < 12) return "is too short to be a font";
    fontOffset = 0;
    const std::uint32_t tag = Be32(d, 0);
    if (tag == 0x74746366) {  // 'ttcf': a collection, use its first font
        if (d.size() < 16) return "is a truncated font collection";
        fontOffset = Be32(d, 12);
        // The offset comes from the file, so it is tested before the version and table count are
        // read through it.
        if (fontOffset + 12 > d.size()) return "is a truncated font collection";
    }
    const std::uint32_t version = Be32(d, fontOffset);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */) {
        return "is not a TrueType or OpenType font";
    }
    const std::size_t numTables = Be16(d, fontOffset + 4);
    // Each table record takes 16 bytes: with 10 tables and offset 0 the file must hold at least 12
    // + 160 = 172 bytes. After this test the loop can read every record.
    if (fontOffset + 12 + 16 * numTables > d.size()) return "is truncated (table directory)";
    bool hasCmap = false, hasHead = false, hasHhea = false, hasHmtx = false, hasOutlines = false;
    for (std::size_t t = 0; t < numTables; ++t) {
        const std::size_t rec = fontOffset + 12 + 16 * t;
        // 64-bit values keep the sum of two 32-bit numbers from wrapping round to a small value
        // that would pass the test below.
        const std::uint64_t offset = Be32(d, rec + 8);
        const std::uint64_t length = Be32(d, rec + 12);
        if (offset + length > d.size()) return "is truncated (a table runs past the end of the file)";
        // A table tag is four bytes with no terminator, hence the explicit length; for the same
        // reason "CFF " below keeps its trailing space.
        const std::string name(reinterpret_cast<const char*>(&d[rec]), 4);
        hasCmap |= name == "cmap";
        hasHead |= name == "head";
        hasHhea |= name == "hhea";
        hasHmtx |= name == "hmtx";
        hasOutlines |= name == "glyf" || name == "CFF ";
    }
    if (!(hasCmap && hasHead && hasHhea && hasHmtx && hasOutlines)) return "lacks tables every font needs";
    return {};
}

// Common exit for Load's failures: the line is logged even when the caller passes no error string,
// and the null result can be returned directly.
std::shared_ptr<const Font> Fail(const std::string& path, const std::string& why, std::string* error) {
    const std::string line = "Font '" + path + "' " + why;
    Debug::LogError(line);
    if (error != nullptr) *error = line;
    return nullptr;
}

// Folders every Load without its own list searches for baked atlases (see SetCacheFolders).
std::mutex g_cacheMutex;
std::vector<std::filesystem::path> g_cacheFolders;

// Bump when the bake or the cache layout changes, so old files are never read as new ones.
constexpr std::uint32_t kCacheVersion = 1;
constexpr char kCacheMagic[8] = {'B', 'R', 'W', 'L', 'S', 'D', 'F', '\n'};

using checked_file::Fnv1a;
using checked_file::FnvValue;

// The key is padded to 16 hex digits, so the buffer needs 17 characters with the terminator. A
// font "Foo.ttf" with key 0x1f gives "Foo-000000000000001f.sdfcache".
std::string CacheName(const std::string& fontPath, std::uint64_t key) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return std::filesystem::path(fontPath).stem().string() + "-" + hex + ".sdfcache";
}

// One rendered glyph between rendering and copying into the atlas. sdf is allocated by stb and
// must be released with stbtt_FreeSDF; it stays null for a glyph without an outline, such as the
// space.
struct Baked {
    char32_t codepoint;
    int glyph;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = nullptr;
};

}  // namespace

// Reads and writes the baked part of a font: metrics, glyph quads, kerning and the atlas, followed by a
// checksum of everything before it. Native byte order; the magic and version reject foreign files.
struct FontCacheFile {
    // Copied to and from the file as raw bytes, so changing a field, its type or its order changes
    // the file layout and calls for a new kCacheVersion. box holds x0, y0, x1, y1 and then u0, v0,
    // u1, v1.
    struct GlyphRecord {
        std::uint32_t codepoint;
        std::int32_t glyphIndex;
        float advance;
        std::uint32_t hasQuad;
        float box[8];
    };
    struct Header {
        char magic[8];
        std::uint32_t version;
        std::uint32_t glyphCount;
        std::uint64_t key;
        float ascent, descent, lineGap;
        std::int32_t atlasWidth, atlasHeight;
    };

    // Must run while the font still holds its atlas pixels. Records come out in the hash map's
    // order, which is arbitrary; Read places each one by its codepoint and does not depend on it.
    static std::string Write(const std::filesystem::path& file, std::uint64_t key, const Font& font) {
        Header h{};
        std::memcpy(h.magic, kCacheMagic, sizeof h.magic);
        h.version = kCacheVersion;
        h.key = key;
        h.ascent = font.ascent;
        h.descent = font.descent;
        h.lineGap = font.lineGap;
        h.atlasWidth = font.atlasWidth;
        h.atlasHeight = font.atlasHeight;
        std::vector<GlyphRecord> glyphs;
        for (const auto& [cp, index] : font.impl->glyphIndex) {
            const Font::Glyph& g = font.GetGlyph(cp);
            GlyphRecord r{static_cast<std::uint32_t>(cp),
                          index,
                          g.advance,
                          g.hasQuad ? 1U : 0U,
                          {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1}};
            glyphs.push_back(r);
        }
        h.glyphCount = static_cast<std::uint32_t>(glyphs.size());
        std::vector<unsigned char> bytes;
        auto append = [&bytes](const void* p, std::size_t n) {
            const auto* c = static_cast<const unsigned char*>(p);
            bytes.insert(bytes.end(), c, c + n);
        };
        append(&h, sizeof h);
        append(glyphs.data(), glyphs.size() * sizeof(GlyphRecord));
        append(font.asciiKerning.data(), font.asciiKerning.size() * sizeof(float));
        append(font.atlas.data(), font.atlas.size());
        return checked_file::Write(file, std::move(bytes));
    }

    // Fills the font's baked part; an empty string on success, otherwise what is wrong with the file.
    static std::string Read(const std::filesystem::path& file, std::uint64_t key, Font& font) {
        std::vector<unsigned char> bytes;
        if (std::string why = checked_file::Read(file, bytes); !why.empty()) return why;
        Header h{};
        if (bytes.size() < sizeof h) return "is truncated";
        std::memcpy(&h, bytes.data(), sizeof h);
        if (std::memcmp(h.magic, kCacheMagic, sizeof h.magic) != 0) return "is not a font cache";
        if (h.version != kCacheVersion) return "is from another version of the baker";
        if (h.key != key) return "belongs to another font file or bake";
        // These limits come before the size arithmetic: they keep the products below small and
        // rule out negative sides, which would turn into huge values when cast to size_t.
        if (h.atlasWidth < 1 || h.atlasHeight < 1 || h.atlasWidth > kMaxAtlasSide ||
            h.atlasHeight > kMaxAtlasSide || h.glyphCount == 0 || h.glyphCount > 0x110000)
            return "has impossible sizes";
        const std::size_t atlasBytes =
            static_cast<std::size_t>(h.atlasWidth) * static_cast<std::size_t>(h.atlasHeight);
        // The length must match exactly, which is what allows the copies below to go without
        // further checks. With 100 glyphs of 48 bytes and a 256x256 atlas, the parts after the
        // header are 4800 + 95 * 95 * 4 = 36100 + 65536 bytes.
        const std::size_t expected = sizeof h + h.glyphCount * sizeof(GlyphRecord) +
                                     kAsciiCount * kAsciiCount * sizeof(float) + atlasBytes;
        if (bytes.size() != expected) return "is truncated or has trailing bytes";

        const unsigned char* at = bytes.data() + sizeof h;
        std::vector<GlyphRecord> glyphs(h.glyphCount);
        std::memcpy(glyphs.data(), at, glyphs.size() * sizeof(GlyphRecord));
        at += glyphs.size() * sizeof(GlyphRecord);
        // A default glyph has codepoint 0, which no printable ASCII slot can match, so slots that
        // no record fills read as absent in GetGlyph and HasGlyph.
        font.ascii.assign(kAsciiCount, Font::Glyph{});
        font.others.clear();
        font.impl->glyphIndex.clear();
        bool hasQuestion = false;
        for (const GlyphRecord& r : glyphs) {
            if (r.codepoint > 0x10FFFF) return "has a glyph outside Unicode";
            Font::Glyph g;
            g.codepoint = static_cast<char32_t>(r.codepoint);
            g.advance = r.advance;
            g.hasQuad = r.hasQuad != 0;
            g.x0 = r.box[0], g.y0 = r.box[1], g.x1 = r.box[2], g.y1 = r.box[3];
            g.u0 = r.box[4], g.v0 = r.box[5], g.u1 = r.box[6], g.v1 = r.box[7];
            font.impl->glyphIndex[g.codepoint] = r.glyphIndex;
            hasQuestion |= g.codepoint == U'?';
            if (g.codepoint >= kFirstAscii && g.codepoint <= kLastAscii) {
                font.ascii[g.codepoint - kFirstAscii] = g;
            } else {
                font.others[g.codepoint] = g;
            }
        }
        // GetGlyph answers with '?' for whatever the atlas lacks, so a font without it has no
        // usable fallback.
        if (!hasQuestion) return "lacks the '?' glyph";
        font.asciiKerning.resize(kAsciiCount * kAsciiCount);
        std::memcpy(font.asciiKerning.data(), at, font.asciiKerning.size() * sizeof(float));
        at += font.asciiKerning.size() * sizeof(float);
        font.atlasWidth = h.atlasWidth;
        font.atlasHeight = h.atlasHeight;
        font.atlas.assign(at, at + atlasBytes);
        font.ascent = h.ascent;
        font.descent = h.descent;
        font.lineGap = h.lineGap;
        return {};
    }
};

namespace {

// Each value is hashed with the previous result as its seed, so the order of the ranges counts:
// the same ranges listed differently give another key. The font's bakeSize and padding must be set
// before the call. Including the version gives a new layout new file names as well.
std::uint64_t CacheKey(const std::vector<unsigned char>& fontBytes, const Font& font,
                       const std::vector<std::pair<char32_t, char32_t>>& ranges) {
    std::uint64_t key = Fnv1a(fontBytes.data(), fontBytes.size());
    key = FnvValue(kCacheVersion, key);
    key = FnvValue(font.BakeSize(), key);
    const float perPixel = font.DistanceValuePerPixel();  // carries the padding
    key = FnvValue(perPixel, key);
    for (const auto& [first, last] : ranges) {
        key = FnvValue(static_cast<std::uint32_t>(first), key);
        key = FnvValue(static_cast<std::uint32_t>(last), key);
    }
    return key;
}

}  // namespace

void Font::SetCacheFolders(std::vector<std::filesystem::path> folders) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cacheFolders = std::move(folders);
}

std::string Font::CacheFileName(const Settings& settings) {
    std::ifstream in(settings.path, std::ios::binary);
    if (!in) return {};
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The probe carries only the two values CacheKey reads. The clamps must stay equal to those in
    // Load, or this name would differ from the file Load writes; a bakeSize of 300 counts as 256
    // in both.
    Font probe;
    probe.bakeSize = std::clamp(settings.bakeSize, 8.0f, 256.0f);
    probe.padding = std::clamp(settings.padding, 1, 32);
    return CacheName(settings.path, CacheKey(data, probe, settings.ranges));
}

bool Font::BakeInto(const Settings& settings, const std::filesystem::path& folder, std::string* error) {
    Settings s = settings;
    // As the only entry, the folder is both the one searched and the last one, which is where Load
    // writes a fresh bake.
    s.cacheFolders = {folder};
    s.useCache = true;
    const std::shared_ptr<const Font> font = Load(s, error);
    if (font == nullptr) return false;
    std::error_code ec;
    // Load only logs a failed cache write and still returns the font, so the file itself is looked
    // for before success is reported.
    if (!std::filesystem::exists(folder / CacheFileName(settings), ec)) {
        if (error != nullptr) *error = "the baked atlas could not be written into " + folder.string();
        return false;
    }
    return true;
}

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to
// destroy it, and the header only declares that type.
Font::Font() : impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& fontPath, std::string* error) {
    Settings s;
    s.path = fontPath;
    return Load(s, error);
}

std::shared_ptr<const Font> Font::Load(const Settings& settings, std::string* error) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    font->path = settings.path;
    font->bakeSize = std::clamp(settings.bakeSize, 8.0f, 256.0f);
    font->padding = std::clamp(settings.padding, 1, 32);
    Impl& impl = *font->impl;

    std::ifstream in(settings.path, std::ios::binary);
    if (!in) return Fail(settings.path, std::string("could not be opened: ") + std::strerror(errno), error);
    impl.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(settings.path, "could not be read", error);

    std::size_t offset = 0;
    if (std::string why = CheckTableDirectory(impl.data, offset); !why.empty()) {
        return Fail(settings.path, why, error);
    }
    if (stbtt_InitFont(&impl.info, impl.data.data(), static_cast<int>(offset)) == 0) {
        return Fail(settings.path, "could not be parsed as a font", error);
    }
    // Glyph 0 means the font has no glyph for the character. '?' is required because GetGlyph
    // falls back to it.
    if (stbtt_FindGlyphIndex(&impl.info, '?') == 0) return Fail(settings.path, "has no '?' glyph", error);

    // Dividing by the bake size leaves 1 / units per em, which makes the metrics independent of
    // the bake size: at 1000 units per em an ascent of 800 becomes 0.8.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&impl.info, font->bakeSize) / font->bakeSize;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &asc, &desc, &gap);
    font->ascent = static_cast<float>(asc) * emScale;
    font->descent = static_cast<float>(desc) * emScale;
    font->lineGap = static_cast<float>(gap) * emScale;

    const std::uint64_t key = CacheKey(impl.data, *font, settings.ranges);
    const std::string name = CacheName(settings.path, key);
    std::vector<std::filesystem::path> folders = settings.cacheFolders;
    // The shared list is copied under the lock, so the lock is not held during the file work that
    // follows.
    if (folders.empty()) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        folders = g_cacheFolders;
    }
    if (settings.useCache) {
        for (const std::filesystem::path& folder : folders) {
            const std::filesystem::path file = folder / name;
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) continue;
            const std::string why = FontCacheFile::Read(file, key, *font);
            if (why.empty()) {
                font->fromCache = true;
                return font;
            }
            // A rejected cache file is not fatal: the next folder is tried, and the atlas is baked
            // if none is accepted.
            Debug::LogError("Font cache '" + file.string() + "' " + why + "; baking the atlas again");
        }
    }
    if (std::string why = Bake(*font, settings); !why.empty()) return Fail(settings.path, why, error);
    if (settings.useCache && !folders.empty()) {
        const std::filesystem::path file = folders.back() / name;
        // Failing to write costs only the saving on a later load; the font in memory is complete
        // and is returned either way.
        if (std::string why = FontCacheFile::Write(file, key, *font); !why.empty()) {
            Debug::LogError("Font cache '" + file.string() + "' could not be written: " + why);
        } else {
            Debug::Log("Font: baked '" + settings.path + "' into " + file.string());
        }
    }
    return font;
}

// Renders first, then packs, then copies, because the atlas size is known only once every glyph's
// size is. Expects a parsed font with bakeSize and padding set. Pixel buffers made by stb are
// freed on both the failing and the normal way out.
std::string Font::Bake(Font& fontRef, const Settings& settings) {
    Font* font = &fontRef;
    Impl& impl = *font->impl;
    const float pixelScale = stbtt_ScaleForMappingEmToPixels(&impl.info, font->bakeSize);
    const float emScale = pixelScale / font->bakeSize;

    // Render every wanted glyph the font has as a distance field.
    std::vector<Baked> baked;
    auto want = settings.ranges;
    // Puts '?' in the atlas even when the requested ranges leave it out.
    want.push_back({'?', '?'});
    for (const auto& [first, last] : want) {
        // The upper limit also guarantees an end: with last at 0xFFFFFFFF, cp <= last alone would
        // hold for every value. A range whose first exceeds its last adds nothing.
        for (char32_t cp = first; cp <= last && cp <= 0x10FFFF; ++cp) {
            // Skips codepoints already taken, as when ranges overlap or '?' lies in one of them.
            if (impl.glyphIndex.contains(cp)) continue;
            const int g = stbtt_FindGlyphIndex(&impl.info, static_cast<int>(cp));
            if (g == 0) continue;
            impl.glyphIndex[cp] = g;
            Baked b{cp, g};
            // The outline gets the value 128, and each pixel outward lowers it by 128 / padding,
            // so the field reaches 0 at the padding's edge: with padding 8 it falls by 16 a pixel.
            // DistanceValuePerPixel must describe this same slope.
            b.sdf = stbtt_GetGlyphSDF(&impl.info, pixelScale, g, font->padding, 128,
                                      128.0f / static_cast<float>(font->padding), &b.width, &b.height,
                                      &b.xoff, &b.yoff);
            baked.push_back(b);
        }
    }

    // Pack, growing the atlas until everything fits (1 pixel apart so filtering never mixes glyphs).
    std::vector<stbrp_rect> rects(baked.size());
    for (std::size_t i = 0; i < baked.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The extra pixel is the gap to the neighbour on the right and below. Glyphs without
        // pixels keep a zero-sized entry, so that rects[i] and baked[i] stay in step.
        rects[i].w = baked[i].sdf ? baked[i].width + 1 : 0;
        rects[i].h = baked[i].sdf ? baked[i].height + 1 : 0;
    }
    int w = 256, h = 256;
    for (;;) {
        stbrp_context ctx;
        // The packer is given one node per pixel of width, so the nodes are allocated again for
        // each size tried.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(w));
        stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1) break;
        if (w >= kMaxAtlasSide && h >= kMaxAtlasSide) {
            for (Baked& b : baked) stbtt_FreeSDF(b.sdf, nullptr);
            return "needs a glyph atlas larger than 4096x4096; bake fewer glyphs";
        }
        // Doubles one side at a time, width first: 256x256, 512x256, 512x512, 1024x512 and so on
        // up to 4096x4096.
        if (h < w) {
            h *= 2;
        } else {
            w *= 2;
        }
    }
    font->atlasWidth = w;
    font->atlasHeight = h;
    font->atlas.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);

    font->ascii.assign(kAsciiCount, Glyph{});
    for (std::size_t i = 0; i < baked.size(); ++i) {
        Baked& b = baked[i];
        Glyph glyph;
        glyph.codepoint = b.codepoint;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl.info, b.glyph, &advance, &lsb);
        glyph.advance = static_cast<float>(advance) * emScale;
        if (b.sdf != nullptr) {
            const stbrp_rect& r = rects[i];
            for (int y = 0; y < b.height; ++y) {
                // Copies row by row because the glyph's rows are b.width apart while the atlas
                // rows are w apart.
                std::memcpy(&font->atlas[static_cast<std::size_t>(r.y + y) * w + r.x],
                            b.sdf + static_cast<std::ptrdiff_t>(y) * b.width,
                            static_cast<std::size_t>(b.width));
            }
            glyph.hasQuad = true;
            // The offsets and sizes from stb include the padding, so the quad is larger than the
            // visible glyph and leaves room for outlines. At bake size 48, a yoff of -36 gives y0
            // = -0.75, above the baseline.
            glyph.x0 = static_cast<float>(b.xoff) / font->bakeSize;
            glyph.y0 = static_cast<float>(b.yoff) / font->bakeSize;
            glyph.x1 = static_cast<float>(b.xoff + b.width) / font->bakeSize;
            glyph.y1 = static_cast<float>(b.yoff + b.height) / font->bakeSize;
            glyph.u0 = static_cast<float>(r.x) / static_cast<float>(w);
            glyph.v0 = static_cast<float>(r.y) / static_cast<float>(h);
            // Uses the glyph's own width, without the spare pixel: in a 512 wide atlas, a glyph at
            // x 128 that is 64 wide spans u 0.25 to 0.375.
            glyph.u1 = static_cast<float>(r.x + b.width) / static_cast<float>(w);
            glyph.v1 = static_cast<float>(r.y + b.height) / static_cast<float>(h);
            stbtt_FreeSDF(b.sdf, nullptr);
            b.sdf = nullptr;
        }
        if (b.codepoint >= kFirstAscii && b.codepoint <= kLastAscii) {
            font->ascii[b.codepoint - kFirstAscii] = glyph;
        } else {
            font->others[b.codepoint] = glyph;
        }
    }

    // Kerning of the printable ASCII pairs up front; the rest is looked up in the font when met.
    font->asciiKerning.assign(kAsciiCount * kAsciiCount, 0.0f);
    for (char32_t a = kFirstAscii; a <= kLastAscii; ++a) {
        const auto ga = impl.glyphIndex.find(a);
        if (ga == impl.glyphIndex.end()) continue;
        for (char32_t b = kFirstAscii; b <= kLastAscii; ++b) {
            const auto gb = impl.glyphIndex.find(b);
            if (gb == impl.glyphIndex.end()) continue;
            const int k = stbtt_GetGlyphKernAdvance(&impl.info, ga->second, gb->second);
            // Row is the left character, column the right one: 'A' then 'V' is 33 * 95 + 54 =
            // 3189. Pairs with a character the font lacks keep 0.
            font->asciiKerning[(a - kFirstAscii) * kAsciiCount + (b - kFirstAscii)] =
                static_cast<float>(k) * emScale;
        }
    }
    return {};
}

// Never fails: an ASCII slot counts only if its stored codepoint matches, then the map is tried,
// then '?' is returned. The result's codepoint can therefore differ from the one asked for;
// HasGlyph tells the cases apart. The reference is valid as long as the font lives.
const Font::Glyph& Font::GetGlyph(char32_t cp) const {
    if (cp >= kFirstAscii && cp <= kLastAscii && ascii[cp - kFirstAscii].codepoint == cp) {
        return ascii[cp - kFirstAscii];
    }
    if (const auto it = others.find(cp); it != others.end()) return it->second;
    return ascii['?' - kFirstAscii];
}

bool Font::HasGlyph(char32_t cp) const {
    if (cp >= kFirstAscii && cp <= kLastAscii) return ascii[cp - kFirstAscii].codepoint == cp;
    return others.contains(cp);
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (left >= kFirstAscii && left <= kLastAscii && right >= kFirstAscii && right <= kLastAscii) {
        return asciiKerning[(left - kFirstAscii) * kAsciiCount + (right - kFirstAscii)];
    }
    // Pairs with a character outside printable ASCII are looked up in the font file's own data,
    // which is why Load parses the font even when the atlas comes from the cache. A codepoint
    // missing from the atlas gives 0.
    const auto a = impl->glyphIndex.find(left);
    const auto b = impl->glyphIndex.find(right);
    if (a == impl->glyphIndex.end() || b == impl->glyphIndex.end()) return 0.0f;
    const float emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl->info, a->second, b->second)) * emScale;
}

float Font::DistanceValuePerPixel() const {
    // Dividing by 255 turns the byte slope used in Bake into sample units: padding 8 gives 16 /
    // 255, about 0.063 per atlas pixel.
    return (128.0f / static_cast<float>(padding)) / 255.0f;
}

// Converts screen units to atlas pixels, then to a change in sample value. Growing by 2 at font
// size 24 with bake size 48 is 4 atlas pixels, about 0.25 at padding 8. The result has the sign of
// distance; a font size of zero or less gives 0 and avoids the division.
float Font::EdgeShift(float distance, float fontSize) const {
    if (fontSize <= 0.0f) return 0.0f;
    const float atlasPixels = distance * bakeSize / fontSize;
    return atlasPixels * DistanceValuePerPixel();
}

// With padding 8, bake size 48 and font size 24 this is 7 * 24 / 48 = 3.5 screen units; a padding
// of 1 leaves no room to grow.
float Font::MaxGrowth(float fontSize) const {
    // Keep a pixel of the padding in reserve: the field's last pixel is clamped to zero.
    return static_cast<float>(padding - 1) * fontSize / bakeSize;
}

}  // namespace eng
