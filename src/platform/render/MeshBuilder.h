#pragma once
// CPU meshes generated from primitives: all of the game's art is built from these, so the generation lives in
// a GL-free unit that tests can check (closed, outward-facing, right size) without a window.
//
// Winding: every triangle (a, b, c) satisfies cross(b - a, c - a) along its outward normal. Our world is
// left-handed (x right, y up, z forward), so these show clockwise on screen; the renderer culls accordingly.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

// One vertex as the renderer uploads it.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
    glm::vec2 uv{0.0f};
};

// An axis-aligned box in mesh space.
struct MeshBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Size() const { return max - min; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
};

// Triangles in CPU memory, ready to become a GPU mesh.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t TriangleCount() const { return indices.size() / 3; }
    MeshBounds Bounds() const;
};

// Builds primitives centred on the origin (the plane lies in y = 0 facing up; round shapes stand along y).
class MeshBuilder {
public:
    enum class Shading : std::uint8_t {
        Flat,    // one normal per triangle: the faceted low-poly look
        Smooth,  // normals of the underlying smooth surface
    };

    static MeshData Box(glm::vec3 size);
    // segments around y (>= 3), rings from pole to pole (>= 2).
    static MeshData Sphere(float radius, int segments = 16, int rings = 10,
                           Shading shading = Shading::Smooth);
    // height is tip to tip (at least 2 * radius); capRings per hemisphere (>= 1).
    static MeshData Capsule(float radius, float height, int segments = 16, int capRings = 4,
                            Shading shading = Shading::Smooth);
    static MeshData Cylinder(float radius, float height, int segments = 16,
                             Shading shading = Shading::Smooth);
    // Base at y = -height / 2, apex at +height / 2.
    static MeshData Cone(float radius, float height, int segments = 16, Shading shading = Shading::Smooth);
    // In the xz plane facing +y; subdivisions per side (>= 1). Not closed.
    static MeshData Plane(glm::vec2 size, int subdivisions = 1);
    // A quad in the xy plane facing -z (towards a camera looking along +z). Not closed.
    static MeshData Quad(glm::vec2 size);
    // Ring around y: majorRadius to the tube centre, minorRadius of the tube.
    static MeshData Torus(float majorRadius, float minorRadius, int majorSegments = 24,
                          int minorSegments = 12, Shading shading = Shading::Smooth);
    // cornerRadius is clamped to half the smallest side; cornerSegments per quarter (>= 1).
    static MeshData RoundedBox(glm::vec3 size, float cornerRadius, int cornerSegments = 3,
                               Shading shading = Shading::Smooth);

    // Unshares vertices so every triangle carries its own face normal.
    static MeshData Flatten(const MeshData& mesh);
    // Appends `part` moved by `transform` (normals follow with the inverse transpose), for composed models.
    static void Append(MeshData& into, const MeshData& part, const glm::mat4& transform);
};

}  // namespace eng
