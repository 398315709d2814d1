#pragma once
// The engine's picture rasteriser: anti-aliased layers of signed-distance shapes composed in premultiplied
// colour, and the distance functions pictures are built from. The game draws its own art (coins, hearts,
// hands...) with it; the engine draws its generic UI pieces (panels, bars, circles).
//
// Alpha: Straight by default. Fully transparent pixels carry the colour of the first layer (its centre)
// rather than black, so bilinear filtering of a straight-alpha texture shows no dark fringe.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/sprites/PixelImage.h"

namespace eng {

// Distance functions (negative inside), in whatever units the caller's points use.
struct SpriteShapes {
    static float Circle(glm::vec2 p, glm::vec2 centre, float radius);
    static float RoundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius);
    static float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
    static float Polygon(glm::vec2 p, std::span<const glm::vec2> corners);
    // A heart with its tip at the origin and its lobes reaching y = 1.10, x = +-0.60.
    static float HeartUnit(glm::vec2 p);
    // A five-pointed star, point up, corners rounded by `rounding`.
    static float Star(glm::vec2 p, glm::vec2 centre, float outer, float rounding);
};

// A picture being painted, layer over layer.
class SpriteCanvas {
public:
    SpriteCanvas(int w, int h)
        : width(w),
          height(h),
          px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), glm::vec4(0.0f)) {}

    // Icon space: the centred square spans -1..1, y up.
    glm::vec2 Unit(int x, int y) const {
        const float s = UnitScale();
        return {(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width)) / s,
                (0.5f * static_cast<float>(height) - (static_cast<float>(y) + 0.5f)) / s};
    }
    // Pixels per icon unit.
    float UnitScale() const { return 0.5f * static_cast<float>(std::min(width, height)); }

    // Paints colour(p) where sdf(p) < 0, anti-aliased over one pixel. `unitSpace`: points in icon units,
    // otherwise pixel centres.
    template <typename Sdf, typename Colour>
    void Fill(bool unitSpace, Sdf&& sdf, Colour&& colour) {
        const float pixel = unitSpace ? 1.0f / UnitScale() : 1.0f;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const glm::vec2 p =
                    unitSpace ? Unit(x, y)
                              : glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float coverage = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                const glm::vec4 c = colour(p);
                const float a = c.w * coverage;
                glm::vec4& dst = px[static_cast<std::size_t>(y) * width + x];
                dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1.0f - a);
            }
        }
        if (!hasBleed) {
            bleed = glm::vec3(colour(glm::vec2(0.0f)));
            hasBleed = true;
        }
    }
    template <typename Sdf>
    void Fill(bool unitSpace, Sdf&& sdf, glm::vec4 colour) {
        Fill(unitSpace, sdf, [colour](glm::vec2) { return colour; });
    }
    // A shape in icon units with an outline `lineWidth` icon units thick around it.
    template <typename Sdf>
    void Outlined(Sdf&& sdf, glm::vec4 fill, glm::vec4 line, float lineWidth = kOutline) {
        Fill(
            true, [&](glm::vec2 p) { return sdf(p) - lineWidth; }, line);
        Fill(true, sdf, fill);
    }

    PixelImage ToImage(PixelImage::Alpha alpha = PixelImage::Alpha::Straight) const;

    // An opaque colour from 0xRRGGBB.
    static glm::vec4 Rgb(int hex, float a = 1.0f);
    static constexpr float kOutline = 0.075f;  // icon outline thickness in icon units

private:
    int width, height;
    std::vector<glm::vec4> px;
    glm::vec3 bleed{1.0f};
    bool hasBleed = false;
};

}  // namespace eng
