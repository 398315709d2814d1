#pragma once
// What the renderer draws for the UI, one pass after the 3D scene: quads in back-to-front order (canvases
// by sort order, then each canvas's tree in sibling order, later siblings on top), already laid out in
// screen units (origin top-left, y down, the same units as pointer events).
//
// Drawing a quad (premultiply nothing; colours are straight RGBA 0..1, alpha blending src-alpha /
// one-minus-src-alpha):
//   - scissor to `clip` when hasClip (a pager's viewport); quads are not pre-cut;
//   - draw each quad as the triangles (pos[0], pos[1], pos[2]) and (pos[0], pos[2], pos[3]); rectangles
//     list their corners top-left, top-right, bottom-right, bottom-left (rotated ones are not axis-
//     aligned), radial fills list a fan around the centre (a triangle repeats its last corner);
//   - Kind::Image: colour = texture(uv) * color (texture 0: color alone; an Alpha8 texture reads as
//     white with that alpha); with a material, its named
//     floats go to the UI shader ("_GrayscaleAmount" 0..1 mixes the texel towards its luminance);
//   - Kind::Text: the texture is a font distance field (Alpha8); alpha = smoothstep(edge - w, edge + w,
//     sample) * color.w with w = fwidth(sample) * 0.75, rgb = color.rgb (see ui/text/Font.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/UITextureRegistry.h"

namespace eng {

// One frame's UI quads in draw order, plus the material parameter blocks they point to.
class UIDrawList {
public:
    enum class Kind : std::uint8_t { Image, Text };

    struct Quad {
        glm::vec2 pos[4]{};  // screen units, drawn as triangles 0-1-2 and 0-2-3
        glm::vec2 uv[4]{};   // texture UV, v down, same corner order
        glm::vec4 color{1.0f};
        glm::vec4 clip{0.0f};  // min x, min y, max x, max y in screen units, used when hasClip
        bool hasClip = false;
        UITextureId texture = 0;
        Kind kind = Kind::Image;
        float edge = 0.5f;        // text only: distance-field threshold of this glyph layer
        int material = -1;        // index into Materials(), -1: the plain UI shader
        std::uint64_t owner = 0;  // id of the widget component that made it (debugging, tests)

        // Axis-aligned bounds of the corners.
        glm::vec4 Bounds() const;
    };

    // A named shader with its float parameters, as set on an image.
    struct Material {
        std::string shader;  // "" is the plain UI shader
        std::vector<std::pair<std::string, float>> floats;
        float Get(const std::string& name, float fallback = 0.0f) const;
    };

    void Clear() {
        quads_.clear();
        materials_.clear();
    }
    Quad& Add() { return quads_.emplace_back(); }
    int AddMaterial(Material material) {
        materials_.push_back(std::move(material));
        return static_cast<int>(materials_.size()) - 1;
    }

    const std::vector<Quad>& Quads() const { return quads_; }
    const std::vector<Material>& Materials() const { return materials_; }
    std::size_t Size() const { return quads_.size(); }

private:
    std::vector<Quad> quads_;
    std::vector<Material> materials_;
};

}  // namespace eng
