#include "platform/render/PictureLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/sprites/SpriteGenerator.h"

namespace eng {
namespace {

using Shape = SpriteGenerator::Shape;

// A white picture whose alpha is `coverage` of the point in -1..1 (y down), four samples a pixel so
// hard edges come out anti-aliased. `shade` (optional) darkens the white: 1 keeps it, 0 is black.
PixelImage WhiteByCoverage(int size, const std::function<float(glm::vec2)>& coverage,
                           const std::function<float(glm::vec2)>& shade = {}) {
    PixelImage img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const float inv = 2.0f / static_cast<float>(size);
    const glm::vec2 offsets[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float a = 0.0f;
            for (glm::vec2 o : offsets) {
                const glm::vec2 p((static_cast<float>(x) + o.x) * inv - 1.0f,
                                  (static_cast<float>(y) + o.y) * inv - 1.0f);
                a += std::clamp(coverage(p), 0.0f, 1.0f);
            }
            std::uint8_t* px = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                            static_cast<std::size_t>(x)) *
                                           4];
            px[3] = static_cast<std::uint8_t>(std::lround(a * 0.25f * 255.0f));
            if (shade) {
                const glm::vec2 centre((static_cast<float>(x) + 0.5f) * inv - 1.0f,
                                       (static_cast<float>(y) + 0.5f) * inv - 1.0f);
                const auto v =
                    static_cast<std::uint8_t>(std::lround(std::clamp(shade(centre), 0.0f, 1.0f) * 255.0f));
                px[0] = px[1] = px[2] = v;
            }
        }
    }
    return img;
}

// 1 inside, 0 outside, a ramp of `soft` (in -1..1 units) across the edge of a signed distance.
float Edge(float distance, float soft) {
    return std::clamp(0.5f - distance / soft, 0.0f, 1.0f);
}

float SoftDot(glm::vec2 p) {
    const float r = glm::length(p);
    // A smooth bell that reaches zero at the rim, so scaled-up sprites never show a square edge.
    const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Spark(glm::vec2 p) {
    // Four thin rays on a bright core: |x|^k + |y|^k shapes give the star's concave sides.
    const float ax = std::abs(p.x), ay = std::abs(p.y);
    const float rays = std::pow(std::pow(ax, 0.45f) + std::pow(ay, 0.45f), 1.0f / 0.45f);
    const float star = std::clamp(1.0f - rays, 0.0f, 1.0f);
    const float core = std::clamp(1.0f - glm::length(p) * 2.2f, 0.0f, 1.0f);
    return std::min(1.0f, star * star + core * core);
}

float Puff(glm::vec2 p) {
    // A few overlapping soft lobes make a cloud that does not read as a perfect circle.
    const glm::vec3 lobes[] = {{0.0f, 0.05f, 0.62f},
                               {-0.34f, 0.16f, 0.42f},
                               {0.33f, 0.18f, 0.44f},
                               {-0.12f, -0.3f, 0.42f},
                               {0.22f, -0.24f, 0.38f}};
    float a = 0.0f;
    for (const glm::vec3& l : lobes) {
        const float d = glm::length(p - glm::vec2(l.x, l.y)) / (l.z * 1.45f);
        const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
        a = std::max(a, t * t * (3.0f - 2.0f * t));
    }
    return a;
}

float Ring(glm::vec2 p, int size) {
    // A line about 6% of the diameter thick just inside the rim, with a faint fill inside.
    const float pixel = 2.0f / static_cast<float>(size);
    const float r = glm::length(p);
    const float line = Edge(std::abs(r - 0.9f) - 0.05f, pixel * 1.5f);
    const float fill = 0.22f * Edge(r - 0.9f, pixel * 1.5f);
    return std::max(line, fill);
}

std::optional<Shape> GeneratorShape(std::string_view name) {
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
        const auto shape = static_cast<Shape>(i);
        if (SpriteGenerator::Name(shape) == name) return shape;
    }
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& PictureLibrary::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < static_cast<int>(Shape::Count); ++i)
            n.emplace_back(SpriteGenerator::Name(static_cast<Shape>(i)));
        for (const char* extra : {"soft_dot", "spark", "puff", "ring"}) n.emplace_back(extra);
        return n;
    }();
    return names;
}

std::optional<PixelImage> PictureLibrary::Generate(std::string_view name, int size) {
    const int s = std::clamp(size, 4, 1024);
    if (const std::optional<Shape> shape = GeneratorShape(name))
        return SpriteGenerator::Generate(*shape, s).image;
    if (name == "soft_dot") return WhiteByCoverage(s, SoftDot);
    if (name == "spark") return WhiteByCoverage(s, Spark);
    // Lit from above: the underside of the cloud a little darker, so a tinted puff has some volume.
    if (name == "puff")
        return WhiteByCoverage(
            s, Puff, [](glm::vec2 p) { return 1.0f - 0.2f * std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f); });
    if (name == "ring") return WhiteByCoverage(s, [s](glm::vec2 p) { return Ring(p, s); });
    return std::nullopt;
}

int PictureLibrary::UISize(std::string_view name) {
    // Window pieces are nine-sliced, so 96 holds their corners; the circle also makes the full-screen
    // loading wipe and must stay smooth that large; a flat square needs no pixels to speak of.
    if (name == "panel" || name == "progress_frame" || name == "progress_fill") return 96;
    if (name == "circle") return 256;
    if (name == "white_square") return 8;
    return 128;
}

void PictureLibrary::RegisterUISprites(UITextureRegistry& registry) {
    struct Piece {
        std::string name;
        PixelImage image;
        glm::vec4 border{0.0f};
        glm::ivec2 at{0};  // top-left of the picture in the atlas
    };
    std::vector<Piece> pieces;
    for (const std::string& name : Names()) {
        if (registry.FindSprite(name) != 0) continue;
        Piece piece;
        piece.name = name;
        if (const std::optional<Shape> shape = GeneratorShape(name)) {
            SpriteGenerator::Sprite sprite = SpriteGenerator::Generate(*shape, UISize(name));
            // The registry's borders run left, bottom, right, top.
            piece.border =
                glm::vec4(sprite.border.left, sprite.border.bottom, sprite.border.right, sprite.border.top);
            piece.image = std::move(sprite.image);
        } else {
            piece.image = *Generate(name, UISize(name));
        }
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return;

    // One atlas for all of them, so a screen of panels and icons draws in few batches: shelves of
    // pictures, tallest first. Each picture gets a gutter of its own edge pixels, so filtering and
    // mipmaps never mix in a neighbour.
    constexpr int kGutter = 4;
    constexpr int kAtlasWidth = 1024;
    std::vector<Piece*> order;
    for (Piece& p : pieces) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Piece* a, const Piece* b) { return a->image.height > b->image.height; });
    int x = 0, y = 0, shelf = 0;
    for (Piece* p : order) {
        const int w = p->image.width + 2 * kGutter, h = p->image.height + 2 * kGutter;
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        p->at = {x + kGutter, y + kGutter};
        x += w;
        shelf = std::max(shelf, h);
    }
    const int width = kAtlasWidth, height = y + shelf;
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                                    0);
    for (const Piece& p : pieces) {
        const PixelImage& img = p.image;
        for (int dy = -kGutter; dy < img.height + kGutter; ++dy) {
            const int sy = std::clamp(dy, 0, img.height - 1);
            for (int dx = -kGutter; dx < img.width + kGutter; ++dx) {
                const int sx = std::clamp(dx, 0, img.width - 1);
                const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(img.width) +
                                          static_cast<std::size_t>(sx)) *
                                         4;
                const std::size_t to =
                    (static_cast<std::size_t>(p.at.y + dy) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(p.at.x + dx)) *
                    4;
                std::copy_n(&img.pixels[from], 4, &atlas[to]);
            }
        }
    }
    // A fresh name each time, so sprites registered by an earlier call keep their pixels.
    std::string atlasName = "generated_sprites";
    for (int n = 2; registry.FindTexture(atlasName) != 0; ++n)
        atlasName = "generated_sprites_" + std::to_string(n);
    const UITextureId texture =
        registry.AddTexture(atlasName, width, height, UITextureRegistry::Format::RGBA8, std::move(atlas));
    if (texture == 0) return;
    for (const Piece& p : pieces) {
        registry.AddSprite(p.name, texture, glm::ivec4(p.at.x, p.at.y, p.image.width, p.image.height),
                           p.border);
    }
}

}  // namespace eng
