/*
 * Draws an icon with SpriteCanvas and compares its two exported forms, then checks the distance
 * functions of SpriteShapes on their own. The heart is rendered once and exported with straight
 * and with premultiplied alpha, so a difference between the images comes from the export and not
 * the drawing. The shape functions are called directly with points, because the sign of what they
 * return decides which side of an outline a point is on.
 */
#include "platform/ui/sprites/SpriteCanvas.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// An outlined red heart, as icons are drawn.
SpriteCanvas Heart(int size) {
    SpriteCanvas c(size, size);
    const auto heart = [](glm::vec2 p) {
        // Dividing the point by 1.45 enlarges the unit heart by that factor; multiplying the
        // result by 1.45 turns it back into canvas distance, without which the edge softness and
        // outline would be scaled too.
        return SpriteShapes::HeartUnit((p - glm::vec2(0.0f, -0.80f)) / 1.45f) * 1.45f;
    };
    c.Outlined(heart, SpriteCanvas::Rgb(0xF0455A), SpriteCanvas::Rgb(0xA3162E));
    return c;
}

TEST(SpriteCanvas, StraightAndPremultipliedAlpha) {
    const SpriteCanvas canvas = Heart(64);
    const PixelImage straight = canvas.ToImage(PixelImage::Alpha::Straight);
    const PixelImage premul = canvas.ToImage(PixelImage::Alpha::Premultiplied);
    EXPECT_EQ(premul.alpha, PixelImage::Alpha::Premultiplied);
    bool sawEdge = false;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int a = straight.AlphaAt(x, y);
            ASSERT_EQ(a, premul.AlphaAt(x, y));
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_LE(premul.At(x, y, ch), a);
                // A straight value of 240 at alpha 128 should premultiply to about 120.5; the 1.5
                // leaves room for rounding in both images.
                ASSERT_NEAR(premul.At(x, y, ch), straight.At(x, y, ch) * a / 255.0, 1.5);
            }
            // Without a half-transparent pixel the comparison above would only have met the easy
            // alphas near 0 and 255.
            if (a > 20 && a < 200) sawEdge = true;
        }
    }
    EXPECT_TRUE(sawEdge);
    // Transparent straight pixels carry the outline's red, not black, so filtering leaves no dark halo.
    EXPECT_EQ(straight.AlphaAt(0, 0), 0);
    EXPECT_GT(straight.At(0, 0, 0), 100);
}

TEST(SpriteCanvas, DistanceFunctionsAreNegativeInsideAndPositiveOutside) {
    struct Case {
        const char* what;
        float distance;
        bool inside;
    };
    const glm::vec2 square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The rounded corner's centre is at 0.6, so (0.95, 0.95) is about 0.495 from it, beyond the
    // 0.4 radius, while a square corner would have held the point.
    const Case cases[] = {
        {"circle centre", SpriteShapes::Circle({0, 0}, {0, 0}, 1), true},
        {"circle beyond", SpriteShapes::Circle({1.5f, 0}, {0, 0}, 1), false},
        {"round box corner cut", SpriteShapes::RoundBox({0.95f, 0.95f}, {0, 0}, {1, 1}, 0.4f), false},
        {"round box side", SpriteShapes::RoundBox({0.95f, 0}, {0, 0}, {1, 1}, 0.4f), true},
        {"capsule middle", SpriteShapes::Capsule({0, 0.1f}, {-1, 0}, {1, 0}, 0.2f), true},
        {"capsule past its end", SpriteShapes::Capsule({1.3f, 0}, {-1, 0}, {1, 0}, 0.2f), false},
        {"polygon inside", SpriteShapes::Polygon({0.5f, 0.5f}, square), true},
        {"polygon outside", SpriteShapes::Polygon({1.5f, 0.5f}, square), false},
        {"heart lobe", SpriteShapes::HeartUnit({0.3f, 0.8f}), true},
        {"heart notch", SpriteShapes::HeartUnit({0.0f, 1.05f}), false},
        {"star point", SpriteShapes::Star({0, 0.8f}, {0, 0}, 0.9f, 0.05f), true},
        {"between star points", SpriteShapes::Star({0.45f, 0.62f}, {0, 0}, 0.9f, 0.05f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inside) {
            EXPECT_LT(c.distance, 0.0f);
        } else {
            EXPECT_GT(c.distance, 0.0f);
        }
    }
    EXPECT_NEAR(SpriteShapes::Circle({3, 0}, {0, 0}, 1), 2.0f, 1e-5f) << "a true distance, for anti-aliasing";
}

}  // namespace
}  // namespace eng
