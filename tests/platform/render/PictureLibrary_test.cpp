// The named pictures UI images and effects pick: every name resolves, and the UI's copies sit in one
// atlas exactly as generated, each fenced by a gutter of its own edge so filtering never picks up a
// neighbour.
#include "platform/render/PictureLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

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
        // Four bytes a pixel, rows without padding.
        EXPECT_EQ(img->pixels.size(), 32u * 32u * 4u);
        // Counts the pixels that are more than half opaque, so a picture of faint haze alone would
        // not pass as drawn.
        int covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) covered += img->AlphaAt(x, y) > 128 ? 1 : 0;
        EXPECT_GT(covered, 8) << "something is drawn";
        // The one picture that is allowed to fill its whole image.
        if (name != "white_square") {
            EXPECT_LT(covered, 32 * 32) << "with a transparent surround";
        }
    }
    EXPECT_FALSE(PictureLibrary::Generate("no_such_picture", 32).has_value());
}

TEST(PictureLibrary, UiSpritesShareOneAtlasWithExactPixelsAndGutters) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    // The registry is a single instance shared by the tests, so it is emptied before use and again
    // at the end.
    registry.Clear();
    // The game's own art for a name wins over the generated picture.
    const UITextureId own = registry.AddTexture("own_coin", 2, 2, UITextureRegistry::Format::RGBA8,
                                                std::vector<std::uint8_t>(16, 200));
    // Has to come before RegisterUISprites: the name is then taken, and the generated coin must
    // leave it alone.
    registry.AddSprite("coin", own);
    PictureLibrary::RegisterUISprites(registry);

    EXPECT_EQ(registry.GetSprite(registry.FindSprite("coin"))->texture, own);
    const UITextureRegistry::Sprite* panel = registry.GetSprite(registry.FindSprite("panel"));
    ASSERT_NE(panel, nullptr);
    const UITextureRegistry::Texture* atlas = registry.GetTexture(panel->texture);
    ASSERT_NE(atlas, nullptr);
    const SpriteGenerator::Sprite generatedPanel =
        SpriteGenerator::Generate(SpriteGenerator::Shape::Panel, PictureLibrary::UISize("panel"));
    // The sprite keeps its border as left, bottom, right, top in x, y, z, w.
    EXPECT_EQ(panel->border, glm::vec4(generatedPanel.border.left, generatedPanel.border.bottom,
                                       generatedPanel.border.right, generatedPanel.border.top));
    for (const std::string& name : PictureLibrary::Names()) {
        // This one points to the game's own texture, so it has no region in the atlas to compare.
        if (name == "coin") continue;
        SCOPED_TRACE(name);
        const UITextureRegistry::Sprite* s = registry.GetSprite(registry.FindSprite(name));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texture, panel->texture) << "one atlas for all";
        const int n = PictureLibrary::UISize(name);
        EXPECT_EQ(s->size, glm::vec2(static_cast<float>(n)));
        // Turns the texture coordinate back into a pixel column. Rounding matters because the
        // float product can land just under the whole number, and truncation would shift the
        // comparison by one pixel.
        const int x0 = static_cast<int>(std::lround(s->uvMin.x * static_cast<float>(atlas->width)));
        const int y0 = static_cast<int>(std::lround(s->uvMin.y * static_cast<float>(atlas->height)));
        const PixelImage img = *PictureLibrary::Generate(name, n);
        auto atlasAt = [&](int x, int y, int c) {
            return atlas->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas->width) +
                                  static_cast<std::size_t>(x)) *
                                     4 +
                                 static_cast<std::size_t>(c)];
        };
        // Differences are summed up, so a misplaced picture gives one failure rather than one for
        // each byte.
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
        // Keeps a copy of the pixels, since the registry is cleared before the worker's result can
        // be compared with them.
        direct.push_back(registry.GetTexture(s->texture)->pixels);
    }
    registry.Clear();

    // Starts the drawing without touching the registry; InstallUISprites below puts the result in.
    // What happens between the two calls is the point of this test.
    PictureLibrary::StartUISprites();
    // Added after the worker started, and art the game registers itself meanwhile: both are honoured.
    PictureLibrary::Add(
        "test_late_circle",
        [](int n) { return SpriteGenerator::Generate(SpriteGenerator::Shape::Circle, n); }, 16);
    const UITextureId own = registry.AddTexture("own_panel", 2, 2, UITextureRegistry::Format::RGBA8,
                                                std::vector<std::uint8_t>(16, 7));
    registry.AddSprite("panel", own);
    PictureLibrary::InstallUISprites(registry);

    // The game's panel keeps its name although the worker was started before it was registered.
    EXPECT_EQ(registry.GetSprite(registry.FindSprite("panel"))->texture, own);
    const UITextureRegistry::Sprite* late = registry.GetSprite(registry.FindSprite("test_late_circle"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->size, glm::vec2(16.0f));
    const UITextureRegistry::Sprite* coin = registry.GetSprite(registry.FindSprite("circle"));
    ASSERT_NE(coin, nullptr);
    // Equal pixels also show that the circle added late was not packed into this atlas, as that
    // would have changed it.
    EXPECT_EQ(registry.GetTexture(coin->texture)->pixels, direct.front())
        << "the same atlas as drawn directly";

    // Installing again finds nothing left to draw.
    const std::size_t textures = registry.TextureCount();
    PictureLibrary::InstallUISprites(registry);
    EXPECT_EQ(registry.TextureCount(), textures);
    registry.Clear();
}

TEST(PictureLibrary, DensityFollowsTheScreenInEighthsNeverAboveTheDesignedSize) {
    struct Case {
        glm::vec2 screen;
        float density;
    };
    // The larger of width / 1080 and height / 1920 is rounded up to eighths and then held between
    // 0.25 and 1. For 720 x 1280 both are 0.667, or 5.33 eighths, which becomes 6 / 8 = 0.75. For
    // 120 x 200 the result would be 0.125 and is raised to 0.25.
    const Case cases[] = {
        {{1080, 1920}, 1.0f},  // the reference phone
        {{540, 960}, 0.5f},    // the desktop window
        {{720, 1280}, 0.75f},  // 2/3, rounded up: never drawn smaller than shown
        {{1920, 1080}, 1.0f},  // landscape: the wider ratio counts
        {{1440, 2560}, 1.0f},  // never larger than designed
        {{120, 200}, 0.25f},   // never below a quarter
        {{0, 0}, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PictureLibrary::DensityFor(c.screen), c.density) << c.screen.x << "x" << c.screen.y;
    }
}

// Sprites of the pictures on screen, by name.
std::map<std::string, UITextureRegistry::Sprite> GeneratedSprites(const UITextureRegistry& registry) {
    // Holds copies of the sprites, so a snapshot stays valid after the registry is cleared or
    // redrawn. Names without a sprite are left out.
    std::map<std::string, UITextureRegistry::Sprite> out;
    for (const std::string& name : PictureLibrary::Names()) {
        if (const UITextureRegistry::Sprite* s = registry.GetSprite(registry.FindSprite(name)))
            out[name] = *s;
    }
    return out;
}

// Half the density: half the pixels per side, and the same size and nine-slice borders in canvas units.
// A window that grows gets them redrawn at its density into the same sprites; the game's own art stays.
TEST(PictureLibrary, PicturesAtHalfDensityKeepTheirCanvasSizeAndFollowAGrowingWindow) {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    registry.Clear();
    PictureLibrary::RegisterUISprites(registry);
    const auto full = GeneratedSprites(registry);
    registry.Clear();

    PictureLibrary::StartUISprites(0.5f);
    PictureLibrary::InstallUISprites(registry);
    const UITextureId own = registry.AddTexture("own_star", 2, 2, UITextureRegistry::Format::RGBA8,
                                                std::vector<std::uint8_t>(16, 9));
    // Registered after the install this time, so it replaces a generated star that is already
    // there. The later redraw must not take the name back.
    registry.AddSprite("star", own);
    const auto half = GeneratedSprites(registry);
    ASSERT_EQ(half.size(), full.size());
    const UITextureId atlas = half.at("panel").texture;
    auto area = [&registry](UITextureId id) {
        return registry.GetTexture(id)->width * registry.GetTexture(id)->height;
    };
    const int halfArea = area(atlas);
    // Remembered to show that the redraw changes sprites in place: an id handed out before the
    // window grew must still lead to the same picture.
    std::map<std::string, UISpriteId> ids;
    for (const auto& entry : half) ids[entry.first] = registry.FindSprite(entry.first);
    for (const auto& [name, s] : half) {
        if (name == "star") continue;
        SCOPED_TRACE(name);
        const UITextureRegistry::Sprite& f = full.at(name);
        const float n = static_cast<float>(PictureLibrary::UISize(name));
        // Half the designed size in whole pixels, but at least 4 a side.
        EXPECT_NEAR(s.size.x, std::max(4.0f, std::round(n * 0.5f)), 0.01f);
        // Fewer pixels are made up for by fewer pixels per unit: a picture designed at 64 has 32
        // pixels at 0.5 per unit, which is 64 units again.
        EXPECT_NEAR(s.size.x / s.pixelsPerUnit, n, 0.01f) << "the same size in canvas units";
        for (int side = 0; side < 4; ++side) {
            // Borders may be rounded to whole pixels, and at half density one pixel is worth two
            // units, hence the tolerance.
            EXPECT_NEAR(s.border[side] / s.pixelsPerUnit, f.border[side] / f.pixelsPerUnit, 2.0f)
                << "nine-slice border " << side;
        }
    }

    // The same window: nothing to redraw.
    const std::uint32_t version = registry.GetTexture(atlas)->version;
    PictureLibrary::FollowScreen({540, 960}, registry);
    PictureLibrary::InstallUISprites(registry);
    EXPECT_EQ(registry.GetTexture(atlas)->version, version);

    // Twice as big: redrawn on a worker, poured in by a later call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (registry.GetTexture(atlas)->version == version && std::chrono::steady_clock::now() < until) {
        // Called repeatedly because it has two jobs: it notices the new density and, once the
        // drawing is finished, it pours the pixels in.
        PictureLibrary::FollowScreen({1080, 1920}, registry);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto grown = GeneratedSprites(registry);
    // Twice the pixels per side make four times the area. Packing does not scale exactly, so the
    // check asks for more than three.
    EXPECT_GT(area(atlas), 3 * halfArea) << "a new atlas in the same image, about four times the pixels";
    EXPECT_EQ(registry.TextureCount(), 2u) << "the atlas and the game's own star, nothing more";
    for (const auto& [name, s] : grown) {
        SCOPED_TRACE(name);
        EXPECT_EQ(registry.FindSprite(name), ids.at(name)) << "the same sprite";
        if (name == "star") {
            EXPECT_EQ(s.texture, own) << "the game's own art is left alone";
            continue;
        }
        EXPECT_EQ(s.texture, atlas);
        EXPECT_EQ(s.size, full.at(name).size) << "drawn at the designed size again";
        EXPECT_FLOAT_EQ(s.pixelsPerUnit, 1.0f);
        EXPECT_EQ(s.border, full.at(name).border);
    }
    registry.Clear();
}

}  // namespace
}  // namespace eng
