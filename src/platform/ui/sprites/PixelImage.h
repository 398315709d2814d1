#pragma once
// A CPU-side RGBA8 picture (row-major from the top row) that the renderer uploads as a texture.

#include <cstdint>
#include <vector>

namespace eng {

// Pixels of a generated sprite; four bytes per pixel in R, G, B, A order.
struct PixelImage {
    enum class Alpha : std::uint8_t {
        Straight,       // colour not multiplied by alpha: blend with SRC_ALPHA, ONE_MINUS_SRC_ALPHA
        Premultiplied,  // colour already multiplied: blend with ONE, ONE_MINUS_SRC_ALPHA
    };

    int width = 0;
    int height = 0;
    Alpha alpha = Alpha::Straight;
    std::vector<std::uint8_t> pixels;

    std::uint8_t At(int x, int y, int channel) const {
        return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)) *
                          4 +
                      static_cast<std::size_t>(channel)];
    }
    std::uint8_t AlphaAt(int x, int y) const { return At(x, y, 3); }
};

}  // namespace eng
