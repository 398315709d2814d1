#pragma once
// An RGBA8 picture in CPU memory, rows from the top: what screenshots and pixel checks read back.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

// Pixels read back from the renderer.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, first row is the top of the picture

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top; (0, 0, 0, 0) outside the picture.
    glm::u8vec4 At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace eng
