/*
 * Paints one of a few stock UI shapes into a fresh SpriteCanvas and returns the pixels with their
 * nine-slice borders. Generate fixes the size, hands the canvas to a drawing helper or fills it
 * directly, then converts it. The helpers work in pixel coordinates with y down, and each returns
 * insets derived from the same corner radius it drew with, so the two must change together.
 */
#include "platform/ui/sprites/SpriteGenerator.h"

#include "platform/ui/sprites/SpriteCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

float RoundBox(vec2 p, vec2 c, vec2 half, float r) {
    return SpriteShapes::RoundBox(p, c, half, r);
}
vec4 Rgb(int hex, float a = 1.0f) {
    return SpriteCanvas::Rgb(hex, a);
}

// One pixel beyond the rounded-up radius keeps the anti-aliased edge out of the stretched middle.
// Capping at half the side stops opposite insets from overlapping: radius 9.5 in a 200x20 image
// gives 11 left and right, but 10 top and bottom.
SpriteGenerator::Insets SliceInsets(int w, int h, float radius) {
    const int r = static_cast<int>(std::ceil(radius)) + 1;
    return {std::min(r, w / 2), std::min(r, h / 2), std::min(r, w / 2), std::min(r, h / 2)};
}

SpriteGenerator::Insets DrawPanel(SpriteCanvas& c, int w, int h) {
    const float side = static_cast<float>(std::min(w, h));
    const float radius = std::max(2.0f, std::round(side * 0.22f));
    const float border = std::max(1.0f, std::round(side * 0.045f));
    const vec2 centre{0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)};
    // Half a pixel of inset puts the straight edges on the centres of the outermost pixels, which
    // therefore get half coverage.
    const vec2 half = centre - vec2(0.5f);
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half, radius); }, Rgb(0xC8CFDB));
    // Reducing the radius by the border as well keeps both outlines concentric. A 64-pixel side
    // has radius 14 and border 3, so the inner corner radius is 11.
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half - vec2(border), radius - border); },
        Rgb(0xFFFFFF));
    return SliceInsets(w, h, radius);
}

SpriteGenerator::Insets DrawProgressFrame(SpriteCanvas& c, int w, int h) {
    // The radius equals the shorter half extent, which makes the ends full semicircles.
    const float radius = 0.5f * static_cast<float>(std::min(w, h)) - 0.5f;
    const float rim = std::max(1.0f, std::round(static_cast<float>(std::min(w, h)) * 0.1f));
    const vec2 centre{0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)};
    const vec2 half = centre - vec2(0.5f);
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half, radius); }, Rgb(0xFFFFFF, 0.95f));
    // Painted over the rim, not cut out of it: inside, alpha becomes 0.9 + 0.95 * 0.1 = 0.995.
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half - vec2(rim), radius - rim); },
        Rgb(0x262B38, 0.9f));
    return SliceInsets(w, h, radius);
}

SpriteGenerator::Insets DrawProgressFill(SpriteCanvas& c, int w, int h) {
    const float radius = 0.5f * static_cast<float>(std::min(w, h)) - 0.5f;
    const vec2 centre{0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)};
    const vec2 half = centre - vec2(0.5f);
    const float fh = static_cast<float>(h);
    // White on top, a touch darker below: tinted, it reads as a rounded glossy bar.
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half, radius); },
        [fh](vec2 p) { return p.y < 0.55f * fh ? Rgb(0xFFFFFF) : Rgb(0xD5D9E0); });
    return SliceInsets(w, h, radius);
}

}  // namespace

std::string_view SpriteGenerator::Name(Shape shape) {
    switch (shape) {
        case Shape::Panel:
            return "panel";
        case Shape::ProgressFrame:
            return "progress_frame";
        case Shape::ProgressFill:
            return "progress_fill";
        case Shape::Circle:
            return "circle";
        case Shape::WhiteSquare:
            return "white_square";
        case Shape::Count:
            break;
    }
    return "unknown";
}

SpriteGenerator::Sprite SpriteGenerator::Generate(Shape shape, int width, int height,
                                                  PixelImage::Alpha alpha) {
    const int w = std::clamp(width, 1, 4096);
    // A height of zero or less copies the width before clamping, so 64 by 0 becomes 64 by 64.
    const int h = std::clamp(height <= 0 ? width : height, 1, 4096);
    SpriteCanvas c(w, h);
    Sprite s;
    switch (shape) {
        case Shape::Panel:
            s.border = DrawPanel(c, w, h);
            break;
        case Shape::ProgressFrame:
            s.border = DrawProgressFrame(c, w, h);
            break;
        case Shape::ProgressFill:
            s.border = DrawProgressFill(c, w, h);
            break;
        case Shape::Circle:
            c.Fill(
                true, [&](vec2 p) { return glm::length(p) - (1.0f - 0.5f / c.UnitScale()); }, Rgb(0xFFFFFF));
            break;
        case Shape::WhiteSquare:
        case Shape::Count:
            c.Fill(
                false, [](vec2) { return -1e9f; }, Rgb(0xFFFFFF));
            break;
    }
    s.image = c.ToImage(alpha);
    return s;
}

}  // namespace eng
