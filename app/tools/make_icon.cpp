// Draws the game's desktop icon with the game's own picture rasteriser and art (no downloaded art):
//   brawl_make_icon <folder>
// writes <folder>/<N>x<N>/apps/brawl.png for the usual icon-theme sizes, laid out as the hicolor theme
// expects, so the folder installs as it is under share/icons/hicolor.

#include <cstdio>
#include <filesystem>
#include <string>

#include <stb/stb_image_write.h>
#include <glm/common.hpp>

#include "hud/GamePictures.h"
#include "platform/render/PictureLibrary.h"
#include "platform/ui/sprites/SpriteCanvas.h"

namespace {

using eng::PixelImage;
using eng::SpriteCanvas;
using glm::vec2;
using glm::vec4;

// Lays a straight-alpha picture over another one, its top-left corner at (left, top).
void Over(PixelImage& base, const PixelImage& top, int left, int top_) {
    for (int y = 0; y < top.height; ++y) {
        for (int x = 0; x < top.width; ++x) {
            const int bx = left + x, by = top_ + y;
            if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
            const float a = static_cast<float>(top.AlphaAt(x, y)) / 255.0f;
            if (a <= 0.0f) continue;
            std::uint8_t* dst = &base.pixels[(static_cast<std::size_t>(by) * base.width + bx) * 4];
            const float da = static_cast<float>(dst[3]) / 255.0f;
            const float outA = a + da * (1.0f - a);
            for (int ch = 0; ch < 3; ++ch) {
                const float src = static_cast<float>(top.At(x, y, ch)) / 255.0f;
                const float was = static_cast<float>(dst[ch]) / 255.0f;
                const float out = (src * a + was * da * (1.0f - a)) / outA;
                dst[ch] = static_cast<std::uint8_t>(glm::clamp(out, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            dst[3] = static_cast<std::uint8_t>(glm::clamp(outA, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
}

// A rounded tile in the sky's blues with the hero's glove on it and a coin at its corner.
PixelImage Icon(int size) {
    SpriteCanvas tile(size, size);
    tile.Outlined(
        [](vec2 p) {
            return eng::SpriteShapes::RoundBox(p, {0, 0}, {0.86f, 0.86f}, 0.30f);
        },
        SpriteCanvas::Rgb(0x2F80D8), SpriteCanvas::Rgb(0x2B2F3A), 0.06f);
    tile.Fill(
        true,
        [](vec2 p) {
            return eng::SpriteShapes::RoundBox(p, {0, 0.02f}, {0.80f, 0.78f}, 0.26f);
        },
        [](vec2 p) {
            return glm::mix(SpriteCanvas::Rgb(0x2F80D8), SpriteCanvas::Rgb(0x7FD3FF),
                            glm::clamp(0.5f + 0.6f * p.y, 0.0f, 1.0f));
        });
    PixelImage icon = tile.ToImage();
    const int glove = size * 3 / 4;
    if (auto hand = eng::PictureLibrary::Generate("hand", glove))
        Over(icon, *hand, (size - glove) / 2, size / 12);
    const int coinSize = size * 3 / 8;
    if (auto coin = eng::PictureLibrary::Generate("coin", coinSize))
        Over(icon, *coin, size - coinSize - size / 14, size - coinSize - size / 14);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    brawl::RegisterGamePictures();
    for (const int size : {32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string file = (folder / "brawl.png").string();
        const PixelImage icon = Icon(size);
        if (ec ||
            !stbi_write_png(file.c_str(), icon.width, icon.height, 4, icon.pixels.data(), icon.width * 4)) {
            std::fprintf(stderr, "brawl_make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
