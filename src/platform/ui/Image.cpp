/*
 * Turns a sprite, or a plain colour when there is none, into quads for the UI draw list. The
 * setters store state, and Populate does the drawing work: it resolves the sprite, fits the
 * rectangle to its aspect, adds the material and emits the quads for the image type. The sprite
 * name is what counts; spriteId_ is a cache, valid while resolvedName_ matches the name, so a name
 * written straight into the field is picked up at the next draw. Rectangles are x0, y0, x1, y1
 * with y up.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Maps points of a frame-space rectangle to the UV of a sprite region (v down: the top edge is uvMin.y).
struct UVMap {
    glm::vec4 rect;
    glm::vec2 uvMin, uvMax;
    glm::vec2 operator()(glm::vec2 p) const {
        const glm::vec2 size(rect.z - rect.x, rect.w - rect.y);
        // A side of length zero would divide by zero, so its points count as lying at the left or
        // bottom edge.
        const glm::vec2 n((size.x != 0.0f ? (p.x - rect.x) / size.x : 0.0f),
                          (size.y != 0.0f ? (p.y - rect.y) / size.y : 0.0f));
        // With a region from 0 to 1, a point a quarter of the way up gets v 0.75.
        return {uvMin.x + (uvMax.x - uvMin.x) * n.x, uvMax.y + (uvMin.y - uvMax.y) * n.y};
    }
};

// The square's boundary point in direction `degrees` (unit square -1..1).
glm::vec2 SquarePoint(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const glm::vec2 d(std::cos(r), std::sin(r));
    // Dividing by the larger component pushes the point out to the edge: 0 degrees gives (1, 0)
    // and 45 degrees gives (1, 1). For a unit vector that component is at least about 0.7, so it
    // is never zero.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

float OriginAngle(Image::FillOrigin o) {
    switch (o) {
        case Image::FillOrigin::Right:
            return 0.0f;
        case Image::FillOrigin::Top:
            return 90.0f;
        case Image::FillOrigin::Left:
            return 180.0f;
        case Image::FillOrigin::Bottom:
            return 270.0f;
    }
    // Reached only by a value outside the enumerators, which then counts as Bottom.
    return 270.0f;
}

}  // namespace

void Image::MaterialFloat::DeclareFields(Fields<MaterialFloat>& f) {
    f.Add("name", &MaterialFloat::name).Add("value", &MaterialFloat::value);
}

void Image::SetSprite(UISpriteId id) {
    spriteId_ = id;
    const auto* s = UITextureRegistry::Instance().GetSprite(id);
    // An id the registry does not know leaves the name empty, and the image is then drawn as plain
    // colour.
    sprite = s != nullptr ? s->name : std::string();
    resolvedName_ = sprite;
    warned_ = false;
}

void Image::SetSprite(const std::string& name) {
    sprite = name;
    // Forgetting the resolved name and the id forces a fresh lookup, and clearing warned_ lets a
    // new bad name be reported.
    resolvedName_.clear();
    spriteId_ = 0;
    warned_ = false;
    ResolveSprite();
}

UISpriteId Image::Sprite() const {
    return spriteId_;
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetMaterialFloat(const std::string& name, float value) {
    // The first entry with the name is used here and in GetMaterialFloat, so a set value is the
    // one read back even if the list holds duplicates.
    for (MaterialFloat& m : materialFloats) {
        if (m.name == name) {
            m.value = value;
            return;
        }
    }
    materialFloats.push_back({name, value});
}

float Image::GetMaterialFloat(const std::string& name, float fallback) const {
    for (const MaterialFloat& m : materialFloats) {
        if (m.name == name) return m.value;
    }
    return fallback;
}

void Image::ClearMaterial() {
    material.clear();
    materialFloats.clear();
}

const UITextureRegistry::Sprite* Image::ResolveSprite() {
    if (sprite.empty()) return nullptr;
    UITextureRegistry& reg = UITextureRegistry::Instance();
    // While the id yields no sprite the lookup is repeated at each call, so a sprite registered
    // late appears without another SetSprite.
    if (sprite != resolvedName_ || reg.GetSprite(spriteId_) == nullptr) {
        // Sprites may be registered after the scene is read (generated art): look the name up lazily.
        spriteId_ = reg.FindSprite(sprite);
        resolvedName_ = sprite;
        // A run that draws no pictures (headless) registers none: nothing is missing there.
        if (spriteId_ == 0 && !warned_ && reg.SpriteCount() > 0) {
            // Keeps those repeated lookups from logging the same error at each draw; SetSprite
            // clears it.
            warned_ = true;
            Debug::LogError("Image on '" + gameObject().Name() + "': no sprite named '" + sprite + "'");
        }
    }
    return reg.GetSprite(spriteId_);
}

void Image::Populate(UIDrawList& out, const DrawContext& ctx) {
    const glm::vec4 drawColor = DrawColor(ctx);
    // A fully transparent image leaves before the sprite is resolved, so a missing sprite is not
    // reported while it is invisible.
    if (drawColor.w <= 0.0f) return;
    glm::vec4 r = ctx.rect;
    if (r.z <= r.x || r.w <= r.y) return;
    const UITextureRegistry::Sprite* s = ResolveSprite();
    const glm::vec2 uvMin = s != nullptr ? s->uvMin : glm::vec2(0.0f);
    const glm::vec2 uvMax = s != nullptr ? s->uvMax : glm::vec2(1.0f);
    const UITextureId texture = s != nullptr ? s->texture : 0;

    if (s != nullptr && preserveAspect && imageType != Type::Sliced && s->size.x > 0.0f && s->size.y > 0.0f) {
        const glm::vec2 size(r.z - r.x, r.w - r.y);
        const float spriteAspect = s->size.x / s->size.y;
        glm::vec2 fit = size;
        // The longer side is cut and the result centred: a square sprite in a 200 by 100 rectangle
        // has 2 > 1, so the width becomes 100 with 50 free on each side.
        if (size.x / size.y > spriteAspect) {
            fit.x = size.y * spriteAspect;
        } else {
            fit.y = size.x / spriteAspect;
        }
        const glm::vec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
        r = glm::vec4(centre - fit * 0.5f, centre + fit * 0.5f);
    }

    // An index of -1 means no material. Otherwise one entry is added per call and shared by all of
    // this image's quads.
    int materialIndex = -1;
    if (HasMaterial()) {
        UIDrawList::Material m;
        m.shader = material;
        for (const MaterialFloat& f : materialFloats) m.floats.emplace_back(f.name, f.value);
        materialIndex = out.AddMaterial(std::move(m));
    }
    // Built after the aspect fit, so the sprite region spans the fitted rectangle. Partial fills
    // map their corners through it too and thus uncover the picture instead of squeezing it.
    const UVMap uv{r, uvMin, uvMax};
    const auto quad = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
        const glm::vec2 corners[4] = {a, b, c, d};
        const glm::vec2 uvs[4] = {uv(a), uv(b), uv(c), uv(d)};
        UIDrawList::Quad& q = Emit(out, ctx, corners, uvs, drawColor);
        q.texture = texture;
        q.material = materialIndex;
    };
    // Axis-aligned part of the rectangle (x0, y0, x1, y1), with explicit UVs for nine-slicing.
    const auto box = [&](glm::vec4 b, glm::vec4 u) {
        // Slices without width or height are dropped, such as those of a side that has no border.
        if (b.z <= b.x || b.w <= b.y) return;
        const glm::vec2 corners[4] = {{b.x, b.w}, {b.z, b.w}, {b.z, b.y}, {b.x, b.y}};
        // u: u0, v at the top, u1, v at the bottom
        const glm::vec2 uvs[4] = {{u.x, u.y}, {u.z, u.y}, {u.z, u.w}, {u.x, u.w}};
        UIDrawList::Quad& q = Emit(out, ctx, corners, uvs, drawColor);
        q.texture = texture;
        q.material = materialIndex;
    };
    const auto simple = [&](glm::vec4 b) { quad({b.x, b.w}, {b.z, b.w}, {b.z, b.y}, {b.x, b.y}); };

    if (imageType == Type::Sliced && s != nullptr && s->border != glm::vec4(0.0f)) {
        // Borders keep their size in canvas units; a rectangle too small for them shrinks them evenly.
        glm::vec4 border = s->border / s->pixelsPerUnit;  // left, bottom, right, top
        const glm::vec2 size(r.z - r.x, r.w - r.y);
        // Both borders shrink by the same factor: 30 and 30 in a width of 40 give k = 2/3, so 20
        // each, with nothing left for the middle column.
        if (border.x + border.z > size.x) {
            const float k = size.x / (border.x + border.z);
            border.x *= k;
            border.z *= k;
        }
        if (border.y + border.w > size.y) {
            const float k = size.y / (border.y + border.w);
            border.y *= k;
            border.w *= k;
        }
        const float xs[4] = {r.x, r.x + border.x, r.z - border.z, r.z};
        const float ys[4] = {r.w, r.w - border.w, r.y + border.y, r.y};  // top to bottom
        const glm::vec2 px = s->size;
        const glm::vec2 du = uvMax - uvMin;
        // The cuts in the texture use the unshrunk border in pixels, so a shrunk corner still
        // shows its whole picture. A border of 32 in a sprite 96 wide cuts at a third of the
        // region.
        const float us[4] = {uvMin.x, uvMin.x + du.x * s->border.x / px.x,
                             uvMax.x - du.x * s->border.z / px.x, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + du.y * s->border.w / px.y,
                             uvMax.y - du.y * s->border.y / px.y, uvMax.y};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !fillCenter) continue;
                // ys runs from top to bottom, so row + 1 is the lower edge that box expects first,
                // while the v values go in with the top one first.
                box({xs[col], ys[row + 1], xs[col + 1], ys[row]},
                    {us[col], vs[row], us[col + 1], vs[row + 1]});
            }
        }
        return;
    }

    // Sliced images without a sprite or without borders also end here, as one plain quad.
    if (imageType != Type::Filled) {
        simple(r);
        return;
    }
    // Clamped again because fillAmount is a public field and can be set without SetFillAmount.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = (r.z - r.x) * amount;
            // Any origin but Right fills from the left; an amount of 0.25 in a width of 200 shows
            // the left 50 units.
            simple(fillOrigin == FillOrigin::Right ? glm::vec4(r.z - w, r.y, r.z, r.w)
                                                   : glm::vec4(r.x, r.y, r.x + w, r.w));
            return;
        }
        case FillMethod::Vertical: {
            const float h = (r.w - r.y) * amount;
            // Any origin but Top fills from the bottom.
            simple(fillOrigin == FillOrigin::Top ? glm::vec4(r.x, r.w - h, r.z, r.w)
                                                 : glm::vec4(r.x, r.y, r.z, r.y + h));
            return;
        }
        case FillMethod::Radial360: {
            // The sweep runs in the unit square and is stretched over the rectangle, so a quarter fill
            // is exactly one quadrant whatever the rectangle's shape.
            const float extent = amount * 360.0f;
            const float start = OriginAngle(fillOrigin);
            // Clockwise from Top with an amount of 0.25 gives start 90 and extent 90, so the range
            // is 0 to 90, the upper right quadrant.
            const float a0 = fillClockwise ? start - extent : start;  // as a counter-clockwise range
            const float a1 = a0 + extent;
            const glm::vec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
            const glm::vec2 half((r.z - r.x) * 0.5f, (r.w - r.y) * 0.5f);
            const auto toRect = [&](glm::vec2 n) { return centre + n * half; };
            for (int k = 0; k < 4; ++k) {
                const float q0 = 90.0f * static_cast<float>(k), q1 = q0 + 90.0f;
                // The range can begin below 0 or end beyond 360, so it is also tried a full turn
                // either way. Half a fill from Bottom, counter-clockwise, is 270 to 450: unshifted
                // it covers the last quadrant, and shifted by -360 it covers the first.
                for (const float shift : {-360.0f, 0.0f, 360.0f}) {
                    const float lo = std::max(a0 + shift, q0), hi = std::min(a1 + shift, q1);
                    // Skips quadrants the range does not touch, and slivers left by rounding.
                    if (hi - lo <= 1e-4f) continue;
                    const glm::vec2 pLo = toRect(SquarePoint(lo)), pHi = toRect(SquarePoint(hi));
                    // Each quadrant holds one corner of the square, at its middle angle. A
                    // straight edge from lo to hi would cut that corner off, so it becomes a point
                    // of its own when the range spans it; otherwise mid equals pHi and the second
                    // triangle has no area.
                    const float cornerAngle = q0 + 45.0f;
                    const glm::vec2 mid =
                        (lo < cornerAngle && cornerAngle < hi) ? toRect(SquarePoint(cornerAngle)) : pHi;
                    // A fan around the centre: triangles (centre, lo, mid) and (centre, mid, hi).
                    quad(centre, pLo, mid, pHi);
                }
            }
            return;
        }
    }
}

void Image::DeclareFields(Fields<Image>& f) {
    // The fields shared by graphics are registered first, then the image's own.
    DeclareGraphicFields(f);
    f.Add("sprite", &Image::sprite)
        .Add("imageType", &Image::imageType)
        .Add("fillMethod", &Image::fillMethod)
        .Add("fillOrigin", &Image::fillOrigin)
        .Add("fillAmount", &Image::fillAmount)
        .Add("fillClockwise", &Image::fillClockwise)
        .Add("preserveAspect", &Image::preserveAspect)
        .Add("fillCenter", &Image::fillCenter)
        .Add("material", &Image::material)
        .Add("materialFloats", &Image::materialFloats);
}

}  // namespace eng
