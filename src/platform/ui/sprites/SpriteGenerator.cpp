#include "platform/ui/sprites/SpriteGenerator.h"

#include <algorithm>
#include <array>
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

// ---- Distance functions (negative inside), in whatever units the caller's points use ----

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

float RoundBox(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - (half - vec2(r));
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

template <std::size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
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

// A heart with its tip at the origin and its lobes reaching y = 1.10, x = +-0.60.
float HeartUnit(vec2 p) {
    p.x = std::abs(p.x);
    if (p.y + p.x > 1.0f) return glm::length(p - vec2(0.25f, 0.75f)) - std::sqrt(2.0f) / 4.0f;
    const vec2 a = p - vec2(0.0f, 1.0f);
    const vec2 b = p - 0.5f * std::max(p.x + p.y, 0.0f);
    return std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b))) * (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

std::array<vec2, 10> StarPoints(float outer, float inner, vec2 centre) {
    std::array<vec2, 10> pts{};
    for (std::size_t i = 0; i < 10; ++i) {
        const float angle = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        pts[i] = centre + vec2(std::cos(angle), std::sin(angle)) * r;
    }
    return pts;
}

float Star(vec2 p, vec2 c, float outer, float rounding) {
    return Polygon(p, StarPoints(outer - rounding, (outer - rounding) * 0.46f, c)) - rounding;
}

float ArrowRight(vec2 p) {
    static const std::array<vec2, 7> kArrow = {vec2(-0.66f, 0.17f), vec2(0.02f, 0.17f),  vec2(0.02f, 0.56f),
                                               vec2(0.70f, 0.0f),   vec2(0.02f, -0.56f), vec2(0.02f, -0.17f),
                                               vec2(-0.66f, -0.17f)};
    return Polygon(p, kArrow) - 0.07f;
}

// ---- SpriteCanvas: layers composed in premultiplied colour ----

class SpriteCanvas {
public:
    SpriteCanvas(int w, int h)
        : width(w), height(h), px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), vec4(0.0f)) {}

    // Icon space: the centred square spans -1..1, y up. Returns the size of a pixel in those units.
    vec2 Unit(int x, int y) const {
        const float s = UnitScale();
        return {(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width)) / s,
                (0.5f * static_cast<float>(height) - (static_cast<float>(y) + 0.5f)) / s};
    }
    float UnitScale() const { return 0.5f * static_cast<float>(std::min(width, height)); }

    // Paints colour(p) where sdf(p) < 0, anti-aliased over one pixel; `pixel` is a pixel in sdf units.
    template <typename Sdf, typename Colour>
    void Fill(bool unitSpace, Sdf&& sdf, Colour&& colour) {
        const float pixel = unitSpace ? 1.0f / UnitScale() : 1.0f;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const vec2 p =
                    unitSpace ? Unit(x, y) : vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float coverage = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                const vec4 c = colour(p);
                const float a = c.w * coverage;
                vec4& dst = px[static_cast<std::size_t>(y * width + x)];
                dst = vec4(vec3(c) * a, a) + dst * (1.0f - a);
            }
        }
        if (!hasBleed) {
            bleed = vec3(colour(vec2(0.0f)));
            hasBleed = true;
        }
    }
    template <typename Sdf>
    void Fill(bool unitSpace, Sdf&& sdf, vec4 colour) {
        Fill(unitSpace, sdf, [colour](vec2) { return colour; });
    }

    PixelImage ToImage(PixelImage::Alpha alpha) const {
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
            if (alpha == PixelImage::Alpha::Straight) rgb = c.w > 0.0f ? rgb / c.w : bleed;
            img.pixels[i * 4 + 0] = byte(rgb.x);
            img.pixels[i * 4 + 1] = byte(rgb.y);
            img.pixels[i * 4 + 2] = byte(rgb.z);
            img.pixels[i * 4 + 3] = byte(c.w);
        }
        return img;
    }

private:
    int width, height;
    std::vector<vec4> px;
    vec3 bleed{1.0f};
    bool hasBleed = false;
};

vec4 Rgb(int hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, a};
}

constexpr float kOutline = 0.075f;  // icon outline thickness in icon units
const vec4 kInk = Rgb(0x2B2F3A);    // the dark outline of white icons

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
    c.Fill(
        true,
        [](vec2 p) {
            return Circle(p, {0, 0}, 0.84f);
        },
        [](vec2 p) {
            return glm::mix(Rgb(0xF6A81C), Rgb(0xFFDA4A), std::clamp(0.5f + 0.6f * p.y, 0.0f, 1.0f));
        });
    // Engraved inner ring.
    c.Fill(
        true,
        [](vec2 p) {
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
            return std::max(Circle(p, {0, 0}, 0.80f), -Circle(p, {0.07f, -0.07f}, 0.78f));
        },
        vec4(1.0f, 1.0f, 1.0f, 0.55f));
}

void DrawHeart(SpriteCanvas& c) {
    const auto heart = [](vec2 p) {
        const float k = 1.45f;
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
        return std::min(Capsule(p, {-0.56f, 0.04f}, {-0.18f, -0.36f}, 0.15f),
                        Capsule(p, {-0.18f, -0.36f}, {0.58f, 0.46f}, 0.15f));
    };
    Outlined(c, check, Rgb(0x4CCB5E), Rgb(0x1E7A34));
}

void DrawLock(SpriteCanvas& c) {
    const vec2 ring{0.0f, 0.22f};
    const auto shackle = [ring](vec2 p) {
        const float top = std::max(std::abs(Circle(p, ring, 0.38f)) - 0.10f, ring.y - p.y);
        return std::min({top, Capsule(p, {-0.38f, ring.y}, {-0.38f, -0.2f}, 0.10f),
                         Capsule(p, {0.38f, ring.y}, {0.38f, -0.2f}, 0.10f)});
    };
    Outlined(c, shackle, Rgb(0xC9D1DC), kInk);
    const auto body = [](vec2 p) { return RoundBox(p, {0.0f, -0.38f}, {0.64f, 0.48f}, 0.16f); };
    Outlined(c, body, Rgb(0xF2B53A), kInk);
    c.Fill(
        true,
        [](vec2 p) {
            return RoundBox(p, {0.0f, -0.62f}, {0.56f, 0.16f}, 0.12f);
        },
        Rgb(0xDE9A22));
    const auto keyhole = [](vec2 p) {
        return std::min(Circle(p, {0.0f, -0.28f}, 0.12f), RoundBox(p, {0.0f, -0.46f}, {0.05f, 0.16f}, 0.04f));
    };
    c.Fill(true, keyhole, kInk);
}

void DrawArrow(SpriteCanvas& c, SpriteGenerator::Shape shape) {
    const auto arrow = [shape](vec2 p) {
        switch (shape) {
            case SpriteGenerator::Shape::ArrowLeft:
                return ArrowRight({-p.x, p.y});
            case SpriteGenerator::Shape::ArrowUp:
                return ArrowRight({p.y, p.x});
            case SpriteGenerator::Shape::ArrowDown:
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

SpriteGenerator::Insets SliceInsets(int w, int h, float radius) {
    const int r = static_cast<int>(std::ceil(radius)) + 1;
    return {std::min(r, w / 2), std::min(r, h / 2), std::min(r, w / 2), std::min(r, h / 2)};
}

SpriteGenerator::Insets DrawPanel(SpriteCanvas& c, int w, int h) {
    const float side = static_cast<float>(std::min(w, h));
    const float radius = std::max(2.0f, std::round(side * 0.22f));
    const float border = std::max(1.0f, std::round(side * 0.045f));
    const vec2 centre{0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)};
    const vec2 half = centre - vec2(0.5f);
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half, radius); }, Rgb(0xC8CFDB));
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half - vec2(border), radius - border); },
        Rgb(0xFFFFFF));
    return SliceInsets(w, h, radius);
}

SpriteGenerator::Insets DrawProgressFrame(SpriteCanvas& c, int w, int h) {
    const float radius = 0.5f * static_cast<float>(std::min(w, h)) - 0.5f;
    const float rim = std::max(1.0f, std::round(static_cast<float>(std::min(w, h)) * 0.1f));
    const vec2 centre{0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)};
    const vec2 half = centre - vec2(0.5f);
    c.Fill(
        false, [&](vec2 p) { return RoundBox(p, centre, half, radius); }, Rgb(0xFFFFFF, 0.95f));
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
        case Shape::Coin:
            return "coin";
        case Shape::Heart:
            return "heart";
        case Shape::Star:
            return "star";
        case Shape::Check:
            return "check";
        case Shape::Lock:
            return "lock";
        case Shape::ArrowLeft:
            return "arrow_left";
        case Shape::ArrowRight:
            return "arrow_right";
        case Shape::ArrowUp:
            return "arrow_up";
        case Shape::ArrowDown:
            return "arrow_down";
        case Shape::Hand:
            return "hand";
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

SpriteGenerator::Sprite SpriteGenerator::Generate(Shape shape, int width, int height, PixelImage::Alpha alpha) {
    const int w = std::clamp(width, 1, 4096);
    const int h = std::clamp(height <= 0 ? width : height, 1, 4096);
    SpriteCanvas c(w, h);
    Sprite s;
    switch (shape) {
        case Shape::Coin:
            DrawCoin(c);
            break;
        case Shape::Heart:
            DrawHeart(c);
            break;
        case Shape::Star:
            DrawStar(c);
            break;
        case Shape::Check:
            DrawCheck(c);
            break;
        case Shape::Lock:
            DrawLock(c);
            break;
        case Shape::ArrowLeft:
        case Shape::ArrowRight:
        case Shape::ArrowUp:
        case Shape::ArrowDown:
            DrawArrow(c, shape);
            break;
        case Shape::Hand:
            DrawHand(c);
            break;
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
