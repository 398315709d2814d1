/*
 * Generates the sprites in memory and checks their size, their alpha and the borders reported for
 * stretching, then writes them out as pictures. Most checks read alpha alone, either by pixel or
 * through AlphaAtUnit, which takes icon coordinates so a probe does not depend on the sprite's
 * size. AllShapes feeds the size test and the contact sheet, so both follow the Shape enum as it
 * grows. The PNG files go to the test binary folder and are checked only for having been written.
 */
#include "platform/ui/sprites/SpriteGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace eng {
namespace {

using Shape = SpriteGenerator::Shape;

// Pixel at icon coordinates (-1..1, y up) of a square sprite.
int AlphaAtUnit(const PixelImage& img, float u, float v) {
    // Both axes use half the width, so the image has to be square. At 128 pixels, (0.95, 0.95)
    // becomes column 124 and row 3; v is subtracted because rows run downwards. The clamp is for u
    // = 1, which would give column 128, one past the last.
    const float half = 0.5f * static_cast<float>(img.width);
    const int x = std::clamp(static_cast<int>(half + u * half), 0, img.width - 1);
    const int y = std::clamp(static_cast<int>(half - v * half), 0, img.height - 1);
    return img.AlphaAt(x, y);
}

std::vector<Shape> AllShapes() {
    std::vector<Shape> all;
    // Relies on the enum running from 0 without gaps and on Count staying last; a shape added
    // before Count is then tested and drawn on the sheet without further edits.
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i) all.push_back(static_cast<Shape>(i));
    return all;
}

TEST(SpriteGenerator, EveryShapeComesAtTheRequestedSizeWithSoftEdges) {
    for (Shape shape : AllShapes()) {
        SCOPED_TRACE(std::string(SpriteGenerator::Name(shape)));
        // A height of 0 asks for a square, so {37, 0} must give 37 by 37. The odd size and the
        // wide one catch code that assumes even or square sprites.
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{64, 0}, {37, 0}, {120, 48}}) {
            const auto sprite = SpriteGenerator::Generate(shape, w, h);
            const int eh = h == 0 ? w : h;
            ASSERT_EQ(sprite.image.width, w);
            ASSERT_EQ(sprite.image.height, eh);
            ASSERT_EQ(sprite.image.pixels.size(), static_cast<std::size_t>(w * eh * 4));
        }
        const PixelImage img = SpriteGenerator::Generate(shape, 96).image;
        int opaque = 0, clear = 0, partial = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const int a = img.AlphaAt(x, y);
                // Each comparison adds 0 or 1, and the three ranges do not overlap, so a pixel
                // lands in exactly one counter.
                opaque += a >= 250;
                clear += a == 0;
                partial += a > 0 && a < 250;
            }
        }
        EXPECT_GT(opaque, 0);
        // WhiteSquare is opaque out to its corners, as the probes in the next test expect, so it
        // need not have clear or soft pixels.
        if (shape != Shape::WhiteSquare) {
            EXPECT_GT(clear, 0);
            EXPECT_GT(partial, 0) << "edges are anti-aliased";
        }
    }
}

TEST(SpriteGenerator, AlphaInsideAndOutsideTheShapes) {
    struct Probe {
        Shape shape;
        float u, v;
        bool inside;
    };
    // The point (0.95, 0.95) is about 1.34 from the centre, outside a circle that fits the sprite
    // yet still inside the square image.
    const std::vector<Probe> probes = {
        {Shape::Circle, 0.0f, 0.0f, true},
        {Shape::Circle, 0.95f, 0.95f, false},
        {Shape::WhiteSquare, 0.99f, 0.99f, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(SpriteGenerator::Name(p.shape)) + " at " + std::to_string(p.u) + "," +
                     std::to_string(p.v));
        const PixelImage img = SpriteGenerator::Generate(p.shape, 128).image;
        if (p.inside) {
            EXPECT_EQ(AlphaAtUnit(img, p.u, p.v), 255);
        } else {
            EXPECT_EQ(AlphaAtUnit(img, p.u, p.v), 0);
        }
    }
}

TEST(SpriteGenerator, NineSlicePiecesReportBordersThatHoldTheCorners) {
    for (Shape shape : {Shape::Panel, Shape::ProgressFrame, Shape::ProgressFill}) {
        SCOPED_TRACE(std::string(SpriteGenerator::Name(shape)));
        const auto sprite = SpriteGenerator::Generate(shape, 96, 48);
        const auto& b = sprite.border;
        const PixelImage& img = sprite.image;
        ASSERT_GT(b.left, 0);
        ASSERT_GT(b.top, 0);
        // The borders may meet but not overlap. If they meet exactly, the column loop below has
        // nothing to compare.
        EXPECT_LE(b.left + b.right, img.width);
        EXPECT_LE(b.top + b.bottom, img.height);
        EXPECT_EQ(img.AlphaAt(0, 0), 0) << "rounded corner";
        EXPECT_GT(img.AlphaAt(img.width / 2, img.height / 2), 200);
        // Everything between the borders is the same in every column, so stretching it is invisible.
        for (int y = 0; y < img.height; ++y) {
            // Columns from b.left up to the right border are compared with the first of them,
            // alpha included; a gradient down the rows is allowed, one along the columns is not.
            for (int x = b.left; x < img.width - b.right; ++x) {
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_EQ(img.At(x, y, ch), img.At(b.left, y, ch)) << x << "," << y;
            }
        }
    }
    // A shape that is not meant to be stretched reports no border.
    EXPECT_EQ(SpriteGenerator::Generate(Shape::Circle, 64).border.left, 0);
}

TEST(SpriteGenerator, WritesAContactSheet) {
    // Every sprite at 128 px on a checkerboard, so transparency shows; written for a person to look at.
    const int cell = 136, columns = 5;
    const auto shapes = AllShapes();
    // Rounds up so a part-filled last row still gets its space: 11 shapes in 5 columns need (11 +
    // 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(shapes.size()) + columns - 1) / columns;
    const int sw = cell * columns, sh = cell * rows;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sw * sh * 3));
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const std::uint8_t v = ((x / 8 + y / 8) % 2) ? 120 : 160;
            for (int ch = 0; ch < 3; ++ch) sheet[static_cast<std::size_t>((y * sw + x) * 3 + ch)] = v;
        }
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // These three are drawn 128 by 48, the others 128 square. Both fit a 136 pixel cell with
        // the 4 pixel margin added to ox and oy.
        const bool wide = shapes[i] == Shape::Panel || shapes[i] == Shape::ProgressFrame ||
                          shapes[i] == Shape::ProgressFill;
        const PixelImage img = SpriteGenerator::Generate(shapes[i], 128, wide ? 48 : 0).image;
        std::string file = BRAWL_TEST_BINARY_DIR;
        file += "/sprite_";
        file += SpriteGenerator::Name(shapes[i]);
        file += ".png";
        // The last argument is the length of a row in bytes, four per RGBA pixel; stb returns 0
        // when writing fails.
        EXPECT_NE(stbi_write_png(file.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4),
                  0);
        const int ox = static_cast<int>(i % columns) * cell + 4,
                  oy = static_cast<int>(i / columns) * cell + 4;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const float a = img.AlphaAt(x, y) / 255.0f;
                for (int ch = 0; ch < 3; ++ch) {
                    auto& dst = sheet[static_cast<std::size_t>(((oy + y) * sw + ox + x) * 3 + ch)];
                    // Blends over the checkerboard, treating the colour as straight alpha; 0.5
                    // rounds to nearest. A channel of 200 at alpha 51 over 160 gives 40 + 128 =
                    // 168.
                    dst = static_cast<std::uint8_t>(img.At(x, y, ch) * a + dst * (1.0f - a) + 0.5f);
                }
            }
        }
    }
    const std::string out = std::string(BRAWL_TEST_BINARY_DIR) + "/sprite_contact_sheet.png";
    EXPECT_NE(stbi_write_png(out.c_str(), sw, sh, 3, sheet.data(), sw * 3), 0);
}

}  // namespace
}  // namespace eng
