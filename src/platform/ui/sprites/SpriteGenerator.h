#pragma once
// Draws the engine's generic UI pieces (panels, bars, circles) as anti-aliased RGBA8 images from
// signed-distance shapes (SpriteCanvas), so no art is downloaded and every sprite is crisp at the size a
// screen needs. The game's own art is drawn with the same rasteriser in the game.
//
// Alpha: Straight by default. Fully transparent pixels carry the colour of the shape's outer edge rather
// than black, so bilinear filtering of a straight-alpha texture shows no dark fringe. Ask for
// Premultiplied to blend with (ONE, ONE_MINUS_SRC_ALPHA) instead.
//
// Tintable pieces (panel, progress-bar fill, circle, white square) are drawn white and light grey so a
// widget's colour multiplies them.

#include <cstdint>
#include <string_view>

#include "platform/ui/sprites/PixelImage.h"

namespace eng {

// Generates one sprite picture at a requested pixel size.
class SpriteGenerator {
public:
    enum class Shape : std::uint8_t {
        Panel,          // rounded rectangle window background, nine-slice
        ProgressFrame,  // dark rounded track with a light rim, nine-slice
        ProgressFill,   // white rounded bar that goes inside the frame, nine-slice
        Circle,
        WhiteSquare,
        Count
    };

    // Nine-slice borders in pixels: the part of each side that must not stretch.
    struct Insets {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    struct Sprite {
        PixelImage image;
        Insets border;  // all zero for pictures that are not meant to be sliced
    };

    // width x height pixels (height 0 = square); sizes are clamped to 1..4096.
    static Sprite Generate(Shape shape, int width, int height = 0,
                           PixelImage::Alpha alpha = PixelImage::Alpha::Straight);
    static std::string_view Name(Shape shape);
};

}  // namespace eng
