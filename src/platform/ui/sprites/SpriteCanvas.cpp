/*
 * Computes signed distances to simple shapes and turns a painted canvas into 8-bit pixels. The
 * distance functions keep no state and return negative values inside, so a caller can grow a shape
 * by subtracting a length, as Star does to round a Polygon. The canvas holds its layers as
 * premultiplied floats; ToImage divides the alpha back out for straight output and leaves the
 * canvas unchanged.
 */
#include "platform/ui/sprites/SpriteCanvas.h"

#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace eng {

using glm::vec2;
using glm::vec3;
using glm::vec4;

float SpriteShapes::Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

float SpriteShapes::RoundBox(vec2 p, vec2 c, vec2 half, float r) {
    // The box is shrunk by r and the distance reduced by r at the end, so `half` still measures
    // the full shape including its rounded corners.
    const vec2 q = glm::abs(p - c) - (half - vec2(r));
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SpriteShapes::Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Tracks the smallest squared distance to an edge and takes a single root at the end. Neighbouring
// corners must differ, since a zero-length edge would divide by zero.
float SpriteShapes::Polygon(vec2 p, std::span<const vec2> v) {
    const std::size_t n = v.size();
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossing test for the sign.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}

float SpriteShapes::HeartUnit(vec2 p) {
    p.x = std::abs(p.x);
    if (p.y + p.x > 1.0f) return glm::length(p - vec2(0.25f, 0.75f)) - std::sqrt(2.0f) / 4.0f;
    const vec2 a = p - vec2(0.0f, 1.0f);
    const vec2 b = p - 0.5f * std::max(p.x + p.y, 0.0f);
    return std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b))) * (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

float SpriteShapes::Star(vec2 p, vec2 c, float outer, float rounding) {
    // The corners are pulled in by the rounding that the return line adds back: with outer 1 and
    // rounding 0.1 the tips sit at 0.9 and reach 1 again.
    const float out = outer - rounding, in = out * 0.46f;
    std::array<vec2, 10> pts{};
    for (std::size_t i = 0; i < 10; ++i) {
        const float angle = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        pts[i] = c + vec2(std::cos(angle), std::sin(angle)) * (i % 2 == 0 ? out : in);
    }
    return Polygon(p, pts) - rounding;
}

PixelImage SpriteCanvas::ToImage(PixelImage::Alpha alpha) const {
    PixelImage img;
    img.width = width;
    img.height = height;
    img.alpha = alpha;
    img.pixels.resize(px.size() * 4);
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < px.size(); ++i) {
        const vec4 c = px[i];
        vec3 rgb = vec3(c);
        // A pixel with zero alpha has no colour to recover by division, so it takes the bleed
        // colour.
        if (alpha == PixelImage::Alpha::Straight) rgb = c.w > 0.0f ? rgb / c.w : bleed;
        img.pixels[i * 4 + 0] = byte(rgb.x);
        img.pixels[i * 4 + 1] = byte(rgb.y);
        img.pixels[i * 4 + 2] = byte(rgb.z);
        img.pixels[i * 4 + 3] = byte(c.w);
    }
    return img;
}

vec4 SpriteCanvas::Rgb(int hex, float a) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, a};
}

}  // namespace eng
