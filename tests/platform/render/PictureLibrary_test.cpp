// The named pictures UI images and effects pick: every name resolves, and the UI's copies sit in one
// atlas exactly as generated, each fenced by a gutter of its own edge so filtering never picks up a
// neighbour.
#include "platform/render/PictureLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/sprites/SpriteGenerator.h"

namespace eng {
namespace {

TEST(PictureLibrary, EveryNameGeneratesAndUnknownNamesDoNot) {
    for (const std::string& name : PictureLibrary::Names()) {
        SCOPED_TRACE(name);
        const std::optional<PixelImage> img = PictureLibrary::Generate(name, 32);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, 32);
        EXPECT_EQ(img->pixels.size(), 32u * 32u * 4u);
        int covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) covered += img->AlphaAt(x, y) > 128 ? 1 : 0;
        EXPECT_GT(covered, 8) << "something is drawn";
        if (name != "white_square") {
            EXPECT_LT(covered, 32 * 32) << "with a transparent surround";
        }
    }
    EXPECT_FALSE(PictureLibrary::Generate("no_such_picture", 32).has_value());
}

TEST(PictureLibrary, UiSpritesShareOneAtlasWithExactPixelsAndGutters) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    registry.Clear();
    // The game's own art for a name wins over the generated picture.
    const UITextureId own = registry.AddTexture("own_coin", 2, 2, UITextureRegistry::Format::RGBA8,
                                                std::vector<std::uint8_t>(16, 200));
    registry.AddSprite("coin", own);
    PictureLibrary::RegisterUISprites(registry);

    EXPECT_EQ(registry.GetSprite(registry.FindSprite("coin"))->texture, own);
    const UITextureRegistry::Sprite* panel = registry.GetSprite(registry.FindSprite("panel"));
    ASSERT_NE(panel, nullptr);
    const UITextureRegistry::Texture* atlas = registry.GetTexture(panel->texture);
    ASSERT_NE(atlas, nullptr);
    const SpriteGenerator::Sprite generatedPanel =
        SpriteGenerator::Generate(SpriteGenerator::Shape::Panel, PictureLibrary::UISize("panel"));
    EXPECT_EQ(panel->border, glm::vec4(generatedPanel.border.left, generatedPanel.border.bottom,
                                       generatedPanel.border.right, generatedPanel.border.top));
    for (const std::string& name : PictureLibrary::Names()) {
        if (name == "coin") continue;
        SCOPED_TRACE(name);
        const UITextureRegistry::Sprite* s = registry.GetSprite(registry.FindSprite(name));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texture, panel->texture) << "one atlas for all";
        const int n = PictureLibrary::UISize(name);
        EXPECT_EQ(s->size, glm::vec2(static_cast<float>(n)));
        const int x0 = static_cast<int>(std::lround(s->uvMin.x * static_cast<float>(atlas->width)));
        const int y0 = static_cast<int>(std::lround(s->uvMin.y * static_cast<float>(atlas->height)));
        const PixelImage img = *PictureLibrary::Generate(name, n);
        auto atlasAt = [&](int x, int y, int c) {
            return atlas->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas->width) +
                                  static_cast<std::size_t>(x)) *
                                     4 +
                                 static_cast<std::size_t>(c)];
        };
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                for (int c = 0; c < 4; ++c) wrong += atlasAt(x0 + x, y0 + y, c) != img.At(x, y, c) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "copied exactly";
        // Just outside the region: the picture's own edge pixels, not a neighbour's.
        for (int i = 0; i < n; i += 7) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(atlasAt(x0 - 1, y0 + i, c), img.At(0, i, c));
                EXPECT_EQ(atlasAt(x0 + n, y0 + i, c), img.At(n - 1, i, c));
                EXPECT_EQ(atlasAt(x0 + i, y0 - 1, c), img.At(i, 0, c));
                EXPECT_EQ(atlasAt(x0 + i, y0 + n, c), img.At(i, n - 1, c));
            }
        }
    }
    registry.Clear();
}

TEST(PictureLibrary, PicturesDrawnOnAWorkerInstallLikeTheDirectOnesAndAddedArtJoins) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    registry.Clear();
    PictureLibrary::RegisterUISprites(registry);
    std::vector<std::vector<std::uint8_t>> direct;
    for (const std::string& name : PictureLibrary::Names()) {
        const UITextureRegistry::Sprite* s = registry.GetSprite(registry.FindSprite(name));
        ASSERT_NE(s, nullptr) << name;
        direct.push_back(registry.GetTexture(s->texture)->pixels);
    }
    registry.Clear();

    PictureLibrary::StartUISprites();
    // Added after the worker started, and art the game registers itself meanwhile: both are honoured.
    PictureLibrary::Add(
        "test_late_circle",
        [](int n) { return SpriteGenerator::Generate(SpriteGenerator::Shape::Circle, n); }, 16);
    const UITextureId own = registry.AddTexture("own_panel", 2, 2, UITextureRegistry::Format::RGBA8,
                                                std::vector<std::uint8_t>(16, 7));
    registry.AddSprite("panel", own);
    PictureLibrary::InstallUISprites(registry);

    EXPECT_EQ(registry.GetSprite(registry.FindSprite("panel"))->texture, own);
    const UITextureRegistry::Sprite* late = registry.GetSprite(registry.FindSprite("test_late_circle"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->size, glm::vec2(16.0f));
    const UITextureRegistry::Sprite* coin = registry.GetSprite(registry.FindSprite("circle"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(registry.GetTexture(coin->texture)->pixels, direct.front())
        << "the same atlas as drawn directly";

    // Installing again finds nothing left to draw.
    const std::size_t textures = registry.TextureCount();
    PictureLibrary::InstallUISprites(registry);
    EXPECT_EQ(registry.TextureCount(), textures);
    registry.Clear();
}

}  // namespace
}  // namespace eng
