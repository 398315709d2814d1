/*
 * Draws icons from signed distance shapes and registers a maker for each under a fixed name. A
 * draw function paints its layers from back to front, so a later Fill covers an earlier one. All
 * but the coin go through Outlined, which lays a wider, darker shape under the coloured one.
 * Coordinates are centred on the picture with y pointing up, and the art stays within about -1 to
 * 1 whatever the pixel size. Picture turns a draw function into a maker that rasterises when it is
 * called with a size.
 */
#include "hud/GamePictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/render/PictureLibrary.h"
#include "platform/ui/sprites/SpriteCanvas.h"

namespace brawl {
namespace {

using eng::SpriteCanvas;
using eng::SpriteShapes;
using glm::vec2;
using glm::vec4;

// The shape helpers return a distance that is negative inside the shape and positive outside. That
// lets the drawings combine them with plain arithmetic: min joins two shapes, max keeps their
// overlap, max with a negated distance cuts one out of the other, and subtracting a number grows a
// shape by that much.
float Circle(vec2 p, vec2 c, float r) {
    return SpriteShapes::Circle(p, c, r);
}
float RoundBox(vec2 p, vec2 c, vec2 half, float r) {
    return SpriteShapes::RoundBox(p, c, half, r);
}
float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    return SpriteShapes::Capsule(p, a, b, r);
}
template <std::size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
    return SpriteShapes::Polygon(p, v);
}
float HeartUnit(vec2 p) {
    return SpriteShapes::HeartUnit(p);
}
float Star(vec2 p, vec2 c, float outer, float rounding) {
    return SpriteShapes::Star(p, c, outer, rounding);
}
vec4 Rgb(int hex, float a = 1.0f) {
    return SpriteCanvas::Rgb(hex, a);
}

enum class Direction { Left, Right, Up, Down };

// The one arrow that the other directions are derived from. It is symmetrical about the x axis,
// and DrawArrow depends on that.
float ArrowRight(vec2 p) {
    static const std::array<vec2, 7> kArrow = {vec2(-0.66f, 0.17f), vec2(0.02f, 0.17f),  vec2(0.02f, 0.56f),
                                               vec2(0.70f, 0.0f),   vec2(0.02f, -0.56f), vec2(0.02f, -0.17f),
                                               vec2(-0.66f, -0.17f)};
    // Growing the polygon by 0.07 also rounds its outer corners: the tip moves from x = 0.70 to
    // 0.77 and the shaft's half height from 0.17 to 0.24.
    return Polygon(p, kArrow) - 0.07f;
}

constexpr float kOutline = SpriteCanvas::kOutline;
const vec4 kInk = Rgb(0x2B2F3A);  // the dark outline of white icons

// Paints the shape twice: first grown by `width` in the line colour, then at its true size in the
// fill colour, so a rim of that width stays visible outside the shape. The order matters, as the
// grown shape would hide the fill. `sdf` is used by both passes and so must not be moved from.
template <typename Sdf>
void Outlined(SpriteCanvas& c, Sdf&& sdf, vec4 fill, vec4 line, float width = kOutline) {
    c.Fill(
        true, [&](vec2 p) { return sdf(p) - width; }, line);
    c.Fill(true, sdf, fill);
}

void DrawCoin(SpriteCanvas& c) {
    c.Fill(
        true,
        [](vec2 p) {
            return Circle(p, {0, 0}, 0.96f);
        },
        Rgb(0xB9770E));
    // The face is 0.12 smaller in radius than the disc beneath, which leaves the dark rim.
    c.Fill(
        true,
        [](vec2 p) {
            return Circle(p, {0, 0}, 0.84f);
        },
        [](vec2 p) {
            // Darker gold at the bottom, lighter at the top. The mix is 0.5 at the centre and
            // reaches 0 and 1 at y = -0.83 and 0.83, so the gradient spans almost the whole face
            // of radius 0.84.
            return glm::mix(Rgb(0xF6A81C), Rgb(0xFFDA4A), std::clamp(0.5f + 0.6f * p.y, 0.0f, 1.0f));
        });
    // Engraved inner ring.
    c.Fill(
        true,
        [](vec2 p) {
            // The absolute value turns the disc's edge into a band: 0.035 to either side of radius
            // 0.68, so from 0.645 to 0.715.
            return std::abs(Circle(p, {0, 0}, 0.68f)) - 0.035f;
        },
        Rgb(0xD98C10));
    // The mark: an embossed star, its shadow first.
    c.Fill(
        true,
        [](vec2 p) {
            return Star(p, {0.0f, -0.04f}, 0.44f, 0.06f);
        },
        Rgb(0xC9800C));
    c.Fill(
        true,
        [](vec2 p) {
            return Star(p, {0.0f, 0.0f}, 0.44f, 0.06f);
        },
        Rgb(0xFFE680));
    // Shine along the upper left of the face.
    c.Fill(
        true,
        [](vec2 p) {
            // A disc with a shifted disc cut out of it leaves a crescent. The cutter's centre lies
            // about 0.10 to the lower right, so the crescent is about 0.12 thick at the upper left
            // and vanishes at the lower right.
            return std::max(Circle(p, {0, 0}, 0.80f), -Circle(p, {0.07f, -0.07f}, 0.78f));
        },
        vec4(1.0f, 1.0f, 1.0f, 0.55f));
}

void DrawHeart(SpriteCanvas& c) {
    const auto heart = [](vec2 p) {
        const float k = 1.45f;
        // Scales the unit heart by 1.45 and puts its origin at y = -0.80. Multiplying the result
        // by k turns the distance back into canvas units; without that the outline would come out
        // 1.45 times too wide.
        return HeartUnit((p - vec2(0.0f, -0.80f)) / k) * k;
    };
    Outlined(c, heart, Rgb(0xF0455A), Rgb(0xA3162E));
    // Soft highlight on the left lobe.
    c.Fill(
        true,
        [](vec2 p) {
            return Capsule(p, {-0.50f, 0.38f}, {-0.34f, 0.52f}, 0.09f);
        },
        vec4(1, 1, 1, 0.75f));
}

void DrawStar(SpriteCanvas& c) {
    const auto star = [](vec2 p) { return Star(p, {0.0f, -0.05f}, 0.90f, 0.10f); };
    Outlined(c, star, Rgb(0xFFC928), Rgb(0xD9770B));
    c.Fill(
        true,
        [](vec2 p) {
            return Star(p, {0.0f, -0.02f}, 0.55f, 0.08f);
        },
        Rgb(0xFFE066));
}

void DrawCheck(SpriteCanvas& c) {
    const auto check = [](vec2 p) {
        // Two strokes that share the point (-0.18, -0.36). They are joined before outlining, so no
        // dark line crosses the corner.
        return std::min(Capsule(p, {-0.56f, 0.04f}, {-0.18f, -0.36f}, 0.15f),
                        Capsule(p, {-0.18f, -0.36f}, {0.58f, 0.46f}, 0.15f));
    };
    Outlined(c, check, Rgb(0x4CCB5E), Rgb(0x1E7A34));
}

void DrawLock(SpriteCanvas& c) {
    const vec2 ring{0.0f, 0.22f};
    const auto shackle = [ring](vec2 p) {
        // The bow is a band between radii 0.28 and 0.48, and the second term of the max cuts away
        // everything below the ring's centre. The two capsules then continue its ends downwards as
        // straight legs.
        const float top = std::max(std::abs(Circle(p, ring, 0.38f)) - 0.10f, ring.y - p.y);
        return std::min({top, Capsule(p, {-0.38f, ring.y}, {-0.38f, -0.2f}, 0.10f),
                         Capsule(p, {0.38f, ring.y}, {0.38f, -0.2f}, 0.10f)});
    };
    Outlined(c, shackle, Rgb(0xC9D1DC), kInk);
    const auto body = [](vec2 p) { return RoundBox(p, {0.0f, -0.38f}, {0.64f, 0.48f}, 0.16f); };
    // Painted after the shackle so that it covers the lower ends of the legs.
    Outlined(c, body, Rgb(0xF2B53A), kInk);
    c.Fill(
        true,
        [](vec2 p) {
            // A darker strip near the bottom that shades the body.
            return RoundBox(p, {0.0f, -0.62f}, {0.56f, 0.16f}, 0.12f);
        },
        Rgb(0xDE9A22));
    const auto keyhole = [](vec2 p) {
        // A round head joined to a narrow slot below it.
        return std::min(Circle(p, {0.0f, -0.28f}, 0.12f), RoundBox(p, {0.0f, -0.46f}, {0.05f, 0.16f}, 0.04f));
    };
    c.Fill(true, keyhole, kInk);
}

void DrawArrow(SpriteCanvas& c, Direction shape) {
    // Turns the sample point instead of the polygon, so each case must send the wanted tip to the
    // tip on the right. For Up, the point (0, 0.7) becomes (0.7, 0); for Down, (0, -0.7) does. Up
    // only swaps the axes, which is a reflection, but the arrow's symmetry makes it look the same
    // as a turn. Right takes the default case.
    const auto arrow = [shape](vec2 p) {
        switch (shape) {
            case Direction::Left:
                return ArrowRight({-p.x, p.y});
            case Direction::Up:
                return ArrowRight({p.y, p.x});
            case Direction::Down:
                return ArrowRight({-p.y, p.x});
            default:
                return ArrowRight(p);
        }
    };
    Outlined(c, arrow, Rgb(0xFFFFFF), kInk);
}

void DrawHand(SpriteCanvas& c) {
    const vec4 glove = Rgb(0xFFFFFF);
    const vec4 shade = Rgb(0xE3E8F0);
    // The cuff goes first: the palm reaches down to y = -0.80 and overlaps the cuff's top edge at
    // -0.75.
    Outlined(
        c,
        [](vec2 p) {
            return RoundBox(p, {0.08f, -0.86f}, {0.40f, 0.11f}, 0.05f);
        },
        Rgb(0x4E8DF5), kInk);
    Outlined(
        c,
        [](vec2 p) {
            return RoundBox(p, {0.08f, -0.40f}, {0.44f, 0.40f}, 0.22f);
        },
        glove, kInk);
    // Folded fingers, knuckles forward, each with its own outline so the gaps read.
    Outlined(
        c,
        [](vec2 p) {
            // The outermost finger is the thinnest and takes the shade colour, which sets it back
            // from the others.
            return Capsule(p, {0.50f, -0.18f}, {0.50f, -0.30f}, 0.11f);
        },
        shade, kInk);
    Outlined(
        c,
        [](vec2 p) {
            return Capsule(p, {0.33f, -0.08f}, {0.33f, -0.22f}, 0.13f);
        },
        glove, kInk);
    Outlined(
        c,
        [](vec2 p) {
            return Capsule(p, {0.13f, -0.04f}, {0.13f, -0.18f}, 0.14f);
        },
        glove, kInk);
    // Thumb across the palm's left side.
    Outlined(
        c,
        [](vec2 p) {
            return Capsule(p, {-0.52f, -0.02f}, {-0.18f, -0.40f}, 0.13f);
        },
        glove, kInk);
    // The pointing finger.
    Outlined(
        c,
        [](vec2 p) {
            // Drawn after the palm, folded fingers and thumb so that its outline stays whole where
            // they meet. The rounded tip ends at y = 0.74 + 0.15 = 0.89, before the outline is
            // added.
            return Capsule(p, {-0.12f, 0.74f}, {-0.12f, -0.10f}, 0.15f);
        },
        glove, kInk);
    c.Fill(
        true,
        [](vec2 p) {
            return Capsule(p, {-0.16f, 0.70f}, {-0.16f, 0.44f}, 0.035f);
        },
        vec4(shade.x, shade.y, shade.z, 1.0f));
}

// A square picture drawn by `draw` at the size asked for.
template <typename Draw>
eng::PictureLibrary::Maker Picture(Draw draw) {
    // The maker keeps its own copy of `draw`, so it can be called long after registration, and
    // each call starts on a fresh canvas.
    return [draw](int size) {
        SpriteCanvas canvas(size, size);
        draw(canvas);
        eng::SpriteGenerator::Sprite sprite;
        sprite.image = canvas.ToImage();
        return sprite;
    };
}

}  // namespace

void RegisterGamePictures() {
    using eng::PictureLibrary;
    PictureLibrary::Add("coin", Picture(DrawCoin));
    PictureLibrary::Add("heart", Picture(DrawHeart));
    PictureLibrary::Add("star", Picture(DrawStar));
    PictureLibrary::Add("check", Picture(DrawCheck));
    PictureLibrary::Add("lock", Picture(DrawLock));
    // Picture calls its function with the canvas alone, so a lambda supplies the direction for
    // each arrow.
    PictureLibrary::Add("arrow_left", Picture([](SpriteCanvas& c) { DrawArrow(c, Direction::Left); }));
    PictureLibrary::Add("arrow_right", Picture([](SpriteCanvas& c) { DrawArrow(c, Direction::Right); }));
    PictureLibrary::Add("arrow_up", Picture([](SpriteCanvas& c) { DrawArrow(c, Direction::Up); }));
    PictureLibrary::Add("arrow_down", Picture([](SpriteCanvas& c) { DrawArrow(c, Direction::Down); }));
    PictureLibrary::Add("hand", Picture(DrawHand));
}

}  // namespace brawl
