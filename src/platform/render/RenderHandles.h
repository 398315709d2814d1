#pragma once
// Opaque names of GPU resources the renderer owns; callers hold these and never see a GL object.
// 0 is "none"; a handle of a destroyed resource stays invalid (ids are never reused within a run).

#include <cstdint>

namespace eng {

// A mesh uploaded with Renderer::CreateMesh.
struct MeshHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

// A material made with Renderer::CreateMaterial.
struct MaterialHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const MaterialHandle&) const = default;
};

// A texture from pixels (Renderer::CreateTexture) or the picture of a render target.
struct TextureHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// An off-screen target for rendering small 3D scenes into a texture (icons of models).
struct RenderTargetHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RenderTargetHandle&) const = default;
};

}  // namespace eng
