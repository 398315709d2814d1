#include "platform/ui/text/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/base/Log.h"

namespace eng {
namespace {

std::string TempFile(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = std::string(BRAWL_TEST_BINARY_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<char> RealFontBytes() {
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Font, BakesADistanceFieldAtlasWithMetricsAndKerning) {
    std::string error;
    const auto font = Font::Load(Font::Settings{}, &error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_GT(font->Ascent(), 0.5f);
    EXPECT_LT(font->Descent(), 0.0f);
    EXPECT_GE(font->AtlasWidth(), 256);
    EXPECT_EQ(font->Atlas().size(), static_cast<std::size_t>(font->AtlasWidth() * font->AtlasHeight()));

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
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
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
    Debug::SetSink([&](std::string_view line) { logged.emplace_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(Font::Load(c.path, &error), nullptr);
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.back().find(c.path), std::string::npos);
    }
    Debug::SetSink({});
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace eng
