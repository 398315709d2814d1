#include "platform/render/GeneratedSprites.h"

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

const std::vector<std::string>& GeneratedSprites::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < static_cast<int>(Shape::Count); ++i)
            n.emplace_back(SpriteGenerator::Name(static_cast<Shape>(i)));
        for (const char* extra : {"soft_dot", "spark", "puff", "ring"}) n.emplace_back(extra);
        return n;
    }();
    return names;
}

std::optional<PixelImage> GeneratedSprites::Generate(std::string_view name, int size) {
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

void GeneratedSprites::RegisterUISprites(UITextureRegistry& registry, int size) {
    for (const std::string& name : Names()) {
        if (registry.FindSprite(name) != 0) continue;
        glm::vec4 border(0.0f);
        PixelImage image;
        if (const std::optional<Shape> shape = GeneratorShape(name)) {
            SpriteGenerator::Sprite sprite = SpriteGenerator::Generate(*shape, size);
            // The registry's borders run left, bottom, right, top.
            border =
                glm::vec4(sprite.border.left, sprite.border.bottom, sprite.border.right, sprite.border.top);
            image = std::move(sprite.image);
        } else {
            image = *Generate(name, size);
        }
        const int w = image.width, h = image.height;
        const UITextureId texture =
            registry.AddTexture(name, w, h, UITextureRegistry::Format::RGBA8, std::move(image.pixels));
        if (texture != 0) registry.AddSprite(name, texture, glm::ivec4(0, 0, w, h), border);
    }
}

}  // namespace eng
