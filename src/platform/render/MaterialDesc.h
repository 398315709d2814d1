#pragma once
// What a material is made of. The renderer keeps one per MaterialHandle; named float parameters
// (such as "_GrayscaleAmount") are set on the handle afterwards.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/RenderHandles.h"

namespace eng {

// Surface settings of a material.
struct MaterialDesc {
    enum class Blend : std::uint8_t {
        Opaque,       // writes depth, alpha ignored
        Transparent,  // alpha-blended after the opaque scene, far to near, without depth writes
    };
    enum class Shading : std::uint8_t {
        Flat,    // faceted: one normal per triangle whatever the mesh's normals say
        Smooth,  // the mesh's interpolated normals
    };

    glm::vec4 colour{1.0f};  // RGBA multiplied with the texture
    TextureHandle texture;   // none: plain colour
    Blend blend = Blend::Opaque;
    Shading shading = Shading::Flat;
    bool unlit = false;        // colour as is, no light or ambient (fog still applies)
    glm::vec3 emission{0.0f};  // RGB added after lighting
    bool doubleSided = false;  // draw back faces too (leaves, flags, single quads)
};

}  // namespace eng
