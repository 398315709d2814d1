/*
 * Loads fonts from good, broken and cached sources and checks what comes back. The first tests
 * bake the default font and look at its atlas and metrics, then feed damaged files and expect a
 * null font with a message. The cache tests bake a small character range into a folder of their
 * own, load it again, and use FromCache to tell a bake from a read. ExpectSameFont then shows that
 * both ways give the same font. A cache test starts from FreshFolder, since a file left by an
 * earlier run would turn its first bake into a read.
 */
#include "platform/ui/text/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/base/Log.h"

namespace eng {
namespace {

std::string TempFile(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = std::string(BRAWL_TEST_BINARY_DIR) + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned. An empty vector leaves an empty file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<char> RealFontBytes() {
    // If the font cannot be opened this yields an empty vector, which the size check in the caller
    // catches.
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Font, BakesADistanceFieldAtlasWithMetricsAndKerning) {
    std::string error;
    const auto font = Font::Load(Font::Settings{}, &error);
    ASSERT_NE(font, nullptr) << error;
    // Ascent counts upwards from the baseline but a glyph's y0 counts downwards, which is why the
    // check on l.y0 below uses the negated ascent.
    EXPECT_GT(font->Ascent(), 0.5f);
    EXPECT_LT(font->Descent(), 0.0f);
    EXPECT_GE(font->AtlasWidth(), 256);
    EXPECT_EQ(font->Atlas().size(), static_cast<std::size_t>(font->AtlasWidth() * font->AtlasHeight()));

    // The centre of an 'I' is solid; a letter such as 'O' would have its hole there and fail the
    // texel check.
    const Font::Glyph& l = font->GetGlyph('I');
    ASSERT_TRUE(l.hasQuad);
    EXPECT_GT(l.advance, 0.1f);
    EXPECT_FALSE(font->GetGlyph(' ').hasQuad);
    EXPECT_GT(font->GetGlyph(' ').advance, 0.1f);

    // The middle of the 'I' stem is inside the glyph, the quad's corner is beyond the outline.
    const auto texel = [&](float u, float v) {
        return font->AtlasAt(static_cast<int>(u * static_cast<float>(font->AtlasWidth())),
                             static_cast<int>(v * static_cast<float>(font->AtlasHeight())));
    };
    EXPECT_GT(texel(0.5f * (l.u0 + l.u1), 0.5f * (l.v0 + l.v1)), 128);
    EXPECT_LT(texel(l.u0, l.v0), 40);
    // The stem's top sits above the baseline and the padding puts the quad's top above the ascent line.
    EXPECT_LT(l.y0, -font->Ascent() * 0.5f);

    EXPECT_LT(font->Kerning('A', 'V'), -0.01f);
    EXPECT_FLOAT_EQ(font->Kerning('a', 'a'), 0.0f);

    // Letters beyond ASCII are baked; those the font lacks come back as '?'.
    EXPECT_TRUE(font->HasGlyph(U'\u00E9'));
    // A missing letter would come back as the '?' glyph with the same u0, so a different u0 shows
    // that this one has its own place in the atlas.
    EXPECT_NE(font->GetGlyph(U'\u00E9').u0, font->GetGlyph('?').u0);
    EXPECT_FALSE(font->HasGlyph(U'\u4E2D'));
    EXPECT_EQ(font->GetGlyph(U'\u4E2D').codepoint, U'?');

    // Kept for eyeballing the atlas.
    const std::string out = std::string(BRAWL_TEST_BINARY_DIR) + "/font_atlas.png";
    EXPECT_NE(stbi_write_png(out.c_str(), font->AtlasWidth(), font->AtlasHeight(), 1, font->Atlas().data(),
                             font->AtlasWidth()),
              0);
}

TEST(Font, BadFilesGiveAnErrorNamingTheFile) {
    std::vector<char> truncated = RealFontBytes();
    ASSERT_GT(truncated.size(), 4000u);
    truncated.resize(3000);
    std::vector<char> noise(5000);
    // A fixed pattern keeps the failure repeatable. It begins 00 DD BB 99, which is not a TrueType
    // signature, so the load fails at the first check.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
    // Starts like a TrueType file but ends after twelve bytes, so the load must fail on length and
    // not on the signature.
    std::vector<char> fakeHeader = {0, 1, 0, 0, 0x7f, 0x7f, 0, 0, 0, 0, 0, 0};

    struct Case {
        std::string path;
        std::string why;
    };
    const std::vector<Case> cases = {
        {std::string(BRAWL_TEST_BINARY_DIR) + "/no_such_font.ttf", "could not be opened"},
        {TempFile("empty_font.ttf", {}), "too short"},
        {TempFile("noise_font.ttf", noise), "not a TrueType"},
        {TempFile("truncated_font.ttf", truncated), "truncated"},
        {TempFile("header_only_font.ttf", fakeHeader), "truncated"},
    };
    std::vector<std::string> logged;
    Debug::SetEchoToStderr(false);
    // The sink refers to the local `logged`, so it has to be dropped before this function returns.
    Debug::SetSink([&](std::string_view line) { logged.emplace_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(Font::Load(c.path, &error), nullptr);
        // The path is searched for with its quotes, so the message must name the file exactly and
        // not just contain part of the path.
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.back().find(c.path), std::string::npos);
    }
    Debug::SetSink({});
    Debug::SetEchoToStderr(true);
}

// A quick bake for cache tests: printable ASCII only.
Font::Settings AsciiInto(const std::filesystem::path& folder) {
    Font::Settings s;
    s.ranges = {{0x20, 0x7E}};
    // Naming one folder keeps the test's cache files apart from those of other tests.
    s.cacheFolders = {folder};
    return s;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / name;
    // Removes the folder without making it again, so the cache tests also show that Load creates a
    // missing one. A path that does not exist is not an error here.
    std::filesystem::remove_all(folder);
    return folder;
}

void ExpectSameFont(const Font& a, const Font& b) {
    EXPECT_EQ(a.Atlas(), b.Atlas());
    EXPECT_EQ(a.AtlasWidth(), b.AtlasWidth());
    EXPECT_FLOAT_EQ(a.Ascent(), b.Ascent());
    EXPECT_FLOAT_EQ(a.Kerning('A', 'V'), b.Kerning('A', 'V'));
    // A few glyphs stand for the rest: the space has no quad, 'g' goes below the baseline and '?'
    // is the fallback for missing letters.
    for (char32_t cp : {U'A', U'g', U'?', U' '}) {
        EXPECT_EQ(a.GetGlyph(cp).hasQuad, b.GetGlyph(cp).hasQuad);
        EXPECT_FLOAT_EQ(a.GetGlyph(cp).advance, b.GetGlyph(cp).advance);
        EXPECT_FLOAT_EQ(a.GetGlyph(cp).u1, b.GetGlyph(cp).u1);
        EXPECT_FLOAT_EQ(a.GetGlyph(cp).y0, b.GetGlyph(cp).y0);
    }
}

TEST(FontCache, TheSecondLoadReadsTheBakedAtlasAndMatchesTheBake) {
    const auto folder = FreshFolder("font_cache_roundtrip");
    const Font::Settings settings = AsciiInto(folder);
    const auto baked = Font::Load(settings);
    ASSERT_NE(baked, nullptr);
    EXPECT_FALSE(baked->FromCache());
    ASSERT_TRUE(std::filesystem::exists(folder / Font::CacheFileName(settings)));

    const auto cached = Font::Load(settings);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->FromCache());
    ExpectSameFont(*baked, *cached);

    // Other bake settings are another file: a cache never serves a bake it was not made by.
    Font::Settings bigger = settings;
    // The bake size is part of the file name, so the cache written above is not found and this
    // load has to bake.
    bigger.bakeSize = 32.0f;
    EXPECT_NE(Font::CacheFileName(bigger), Font::CacheFileName(settings));
    EXPECT_FALSE(Font::Load(bigger)->FromCache());
}

TEST(FontCache, ADamagedCacheIsBakedAgainAndRewritten) {
    const auto folder = FreshFolder("font_cache_damage");
    const Font::Settings settings = AsciiInto(folder);
    const auto good = Font::Load(settings);
    ASSERT_NE(good, nullptr);
    const std::filesystem::path file = folder / Font::CacheFileName(settings);
    std::vector<char> original;
    {
        // The inner block closes this stream before the loop below starts overwriting the same
        // file.
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(original.size(), 1000U);

    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
    };
    // The first two changes leave the file's length as it was, so only a check of the contents can
    // notice them. The offsets need a file longer than 100 bytes, which the size check above
    // guarantees.
    const Damage damages[] = {
        {"one atlas byte flipped", [](std::vector<char>& b) { b[b.size() - 100] ^= 0x5A; }},
        {"a glyph's quad changed", [](std::vector<char>& b) { b[60] ^= 0x01; }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"emptied", [](std::vector<char>& b) { b.clear(); }},
        {"not a cache at all", [](std::vector<char>& b) { std::fill(b.begin(), b.begin() + 8, 'x'); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each case starts from the intact bytes, so the damages do not add up.
        std::vector<char> bytes = original;
        d.apply(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        const auto rebuilt = Font::Load(settings);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_FALSE(rebuilt->FromCache());
        ExpectSameFont(*good, *rebuilt);
        // The file was put right: the next load reads it.
        const auto next = Font::Load(settings);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->FromCache());
    }
}

TEST(FontCache, AnUnwritableCacheFolderStillGivesTheFont) {
    const auto blocker = FreshFolder("font_cache_blocked");
    // A plain file now has the folder's name, so nothing can be created below it and the cache
    // write must fail. That failure must not cost the caller the font.
    std::ofstream(blocker.string()) << "a file where the folder should be";
    const auto font = Font::Load(AsciiInto(blocker / "inside"));
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->FromCache());
    EXPECT_TRUE(font->HasGlyph('A'));
    std::filesystem::remove(blocker);
}

}  // namespace
}  // namespace eng
