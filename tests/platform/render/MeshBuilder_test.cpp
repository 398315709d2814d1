/*
 * Checks generated meshes by their geometry instead of comparing them with stored vertices. Closed
 * shapes come from one table that pairs each mesh with its analytic volume, its size and a rule
 * for which way is outward; two helpers then measure enclosed volume and look for unpaired edges.
 * Separate tests cover vertex and triangle counts, the facing of the open plane and quad, and the
 * joining of transformed parts. The helpers use indices without checking them, so the closed-shape
 * test verifies the indices first.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Shading = MeshBuilder::Shading;

// Volume by the divergence theorem: positive only if every triangle winds outward.
float SignedVolume(const MeshData& m) {
    // Summed in double, since large positive and negative terms may cancel.
    double v = 0.0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        glm::dvec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        // Each triangle forms a tetrahedron with the origin, and its signed volume is added. Parts
        // outside the shape cancel out, so the origin need not lie inside the mesh.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Every edge, with vertices welded by position, must be used once in each direction: no holes, no
// T-junctions, no flipped triangles.
int UnmatchedEdges(const MeshData& m) {
    // Rounds to a grid of 1e-4, so vertices that are doubled for different normals or along a seam
    // count as one point.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.vertices[m.indices[t + e]].position);
            auto b = key(m.vertices[m.indices[t + (e + 1) % 3]].position);
            // Both ends weld to one point, so there is no edge to pair up.
            if (a == b) continue;
            edges[{a, b}] += 1;
        }
    }
    int bad = 0;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // Directed edges are counted, so one faulty edge may add one or two to the result. Only
        // zero has a firm meaning: the surface is closed and consistently wound.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) ++bad;
    }
    return bad;
}

// One closed shape together with what its mesh must measure. All shapes are centred on the origin.
struct ClosedCase {
    std::string name;
    MeshData mesh;
    float volume;           // analytic volume of the smooth shape
    float volumeTolerance;  // fraction: the facets cut inside a curved surface
    glm::vec3 size;         // expected bounds size (centred on the origin)
    // Point of the shape's "core" nearest to p: the surface normal at p points away from it.
    std::function<glm::vec3(glm::vec3)> core;
};

std::vector<ClosedCase> ClosedCases() {
    auto centre = [](glm::vec3) { return glm::vec3(0.0f); };
    // The core is a segment on the y axis. For the capsule its half length is 1 - 0.5 = 0.5, the
    // half height less the radius; the cylinder and cone use their full half height.
    auto axis = [](float halfLen) {
        return [halfLen](glm::vec3 p) { return glm::vec3(0.0f, std::clamp(p.y, -halfLen, halfLen), 0.0f); };
    };
    // The core is the circle through the middle of the tube. Normalising would fail on the y axis,
    // but the torus used here stays at least 0.75 away from it.
    auto ring = [](float major) {
        return [major](glm::vec3 p) {
            glm::vec2 d = glm::normalize(glm::vec2(p.x, p.z)) * major;
            return glm::vec3(d.x, 0.0f, d.y);
        };
    };
    float capsuleVolume = kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f;  // r 0.5, height 2
    // Facets cut inside the curve, so segment counts are high enough for the 1% tolerance: a
    // 128-sided ring loses only about 0.04% of the circle's area. The cone's volume is pi * 1 * 3
    // / 3 = pi, and the torus uses 2 * pi^2 * R * r^2 with r^2 = 0.0625.
    return {
        {"Box", MeshBuilder::Box({1, 2, 3}), 6.0f, 1e-5f, {1, 2, 3}, centre},
        {"Sphere", MeshBuilder::Sphere(1.0f, 64, 48), 4.0f / 3.0f * kPi, 0.01f, {2, 2, 2}, centre},
        {"FlatSphere",
         MeshBuilder::Sphere(1.0f, 64, 48, Shading::Flat),
         4.0f / 3.0f * kPi,
         0.01f,
         {2, 2, 2},
         centre},
        {"Capsule", MeshBuilder::Capsule(0.5f, 2.0f, 64, 16), capsuleVolume, 0.01f, {1, 2, 1}, axis(0.5f)},
        {"Cylinder",
         MeshBuilder::Cylinder(0.5f, 2.0f, 128),
         kPi * 0.25f * 2.0f,
         0.01f,
         {1, 2, 1},
         axis(1.0f)},
        {"FlatCylinder",
         MeshBuilder::Cylinder(0.5f, 2.0f, 128, Shading::Flat),
         kPi * 0.5f,
         0.01f,
         {1, 2, 1},
         axis(1.0f)},
        {"Cone", MeshBuilder::Cone(1.0f, 3.0f, 128), kPi, 0.01f, {2, 3, 2}, axis(1.5f)},
        {"Torus",
         MeshBuilder::Torus(1.0f, 0.25f, 96, 48),
         2.0f * kPi * kPi * 1.0f * 0.0625f,
         0.01f,
         {2.5f, 0.5f, 2.5f},
         ring(1.0f)},
        // Rounded box 2x1x1 with radius 0.25: inner box plus slabs, quarter cylinders and sphere corners.
        {"RoundedBox",
         MeshBuilder::RoundedBox({2, 1, 1}, 0.25f, 12),
         1.5f * 0.5f * 0.5f + 2.0f * 0.25f * (1.5f * 0.5f + 1.5f * 0.5f + 0.5f * 0.5f) +
             kPi * 0.0625f * (1.5f + 0.5f + 0.5f) + 4.0f / 3.0f * kPi * 0.015625f,
         0.01f,
         {2, 1, 1},
         [](glm::vec3 p) {
             // The inner box, shrunk by the radius on each side: 1 - 0.25 = 0.75 in x and 0.5 -
             // 0.25 = 0.25 in y and z.
             return glm::clamp(p, glm::vec3(-0.75f, -0.25f, -0.25f), glm::vec3(0.75f, 0.25f, 0.25f));
         }},
    };
}

TEST(MeshBuilder, ClosedPrimitivesAreWatertightOutwardAndTheRightSize) {
    for (const ClosedCase& c : ClosedCases()) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Must come before the helpers, which look vertices up by these indices.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        EXPECT_EQ(UnmatchedEdges(m), 0);
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.volumeTolerance);
        MeshBounds b = m.Bounds();
        // A faceted ring reaches the full diameter in both x and z only if it has vertices on both
        // axes. The segment counts of 64, 96 and 128 are multiples of four, which makes that
        // possible; keep to such counts when adding a case.
        EXPECT_NEAR(b.Size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.Size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(b.Size().z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(b.Center()), 0.0f, 1e-4f);
        int inward = 0;
        for (const MeshVertex& v : m.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // This is zero where a vertex lies on the core itself, such as the tip of the cone;
            // such points have no outward direction and are skipped below.
            glm::vec3 away = v.position - c.core(v.position);
            // A crease vertex (rim of a cap) has a normal square to `away`: only a normal that points back
            // counts.
            if (glm::length(away) > 1e-4f && glm::dot(v.normal, glm::normalize(away)) < -1e-4f) ++inward;
        }
        EXPECT_EQ(inward, 0);
        // Triangles agree with their vertices' normals (the faces are wound the way the normals point).
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            glm::vec3 n = glm::cross(m.vertices[m.indices[t + 1]].position - a.position,
                                     m.vertices[m.indices[t + 2]].position - a.position);
            // The cross product of a triangle without area is zero, so this also rejects
            // degenerate triangles.
            ASSERT_GT(glm::dot(n, a.normal), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshBuilder, CountsFollowTheSegmentParameters) {
    struct Case {
        std::string name;
        MeshData mesh;
        std::size_t vertices, triangles;
    };
    // Smooth grids repeat the seam column, so 8 x 6 segments give 9 * 7 vertices. The two pole
    // rows have one triangle per segment instead of two, hence 2 * 8 * 5 triangles and not 2 * 8 *
    // 6. Flat shading shares no vertices, so it needs three per triangle.
    const Case cases[] = {
        {"Box", MeshBuilder::Box({1, 1, 1}), 24, 12},
        {"Sphere 8x6", MeshBuilder::Sphere(1.0f, 8, 6), 9 * 7, 2 * 8 * 5},
        {"Flat sphere 8x6", MeshBuilder::Sphere(1.0f, 8, 6, Shading::Flat), 3 * 2 * 8 * 5, 2 * 8 * 5},
        {"Cylinder 10", MeshBuilder::Cylinder(1.0f, 1.0f, 10), 6 * 11, 4 * 10},
        {"Cone 10", MeshBuilder::Cone(1.0f, 1.0f, 10), 4 * 11, 2 * 10},
        {"Torus 12x6", MeshBuilder::Torus(1.0f, 0.3f, 12, 6), 13 * 7, 2 * 12 * 6},
        {"Plane 4", MeshBuilder::Plane({2, 2}, 4), 25, 32},
        {"Quad", MeshBuilder::Quad({1, 1}), 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh.TriangleCount(), c.triangles);
    }
}

TEST(MeshBuilder, OpenSurfacesFaceTheirSide) {
    // The ground faces up, a quad faces a camera that looks along +z.
    struct Case {
        MeshData mesh;
        glm::vec3 facing;
    };
    const Case cases[] = {{MeshBuilder::Plane({4, 6}, 3), {0, 1, 0}},
                          {MeshBuilder::Quad({2, 1}), {0, 0, -1}}};
    for (const Case& c : cases) {
        for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            const MeshVertex& a = c.mesh.vertices[c.mesh.indices[t]];
            // Normalised so that the dot product below is 1 only for the exact direction, not
            // merely for the right side.
            glm::vec3 n =
                glm::normalize(glm::cross(c.mesh.vertices[c.mesh.indices[t + 1]].position - a.position,
                                          c.mesh.vertices[c.mesh.indices[t + 2]].position - a.position));
            EXPECT_NEAR(glm::dot(n, c.facing), 1.0f, 1e-5f);
            // Checked apart from the winding, because the stored normal could be wrong while the
            // triangle is right.
            EXPECT_NEAR(glm::dot(a.normal, c.facing), 1.0f, 1e-5f);
        }
    }
    // The plane's second dimension runs along z.
    EXPECT_NEAR(MeshBuilder::Plane({4, 6}).Bounds().Size().z, 6.0f, 1e-5f);
}

TEST(MeshBuilder, AppendMovesPartsAndKeepsMirroredPartsOutward) {
    MeshData model;
    // The box spans x from 1.5 to 2.5 and the ellipsoid from -2.5 to -1.5. They never touch, so
    // welding by position cannot mix their edges.
    MeshBuilder::Append(model, MeshBuilder::Box({1, 1, 1}),
                        glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0)));
    // Scaling x by -1 mirrors the part and would turn its triangles inside out, so Append has to
    // reverse their winding.
    MeshBuilder::Append(
        model, MeshBuilder::Sphere(0.5f, 32, 16),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-2, 0, 0)), glm::vec3(-1, 2, 1)));
    // This alone would not notice a part that is inside out as a whole, since its edges still pair
    // up. The volume below does: the ellipsoid would count as -1.047, giving about -0.05 instead
    // of 2.05.
    EXPECT_EQ(UnmatchedEdges(model), 0);
    // Box 1 + ellipsoid 0.5 x 1 x 0.5 (volume 4/3 pi * 0.125 * 2).
    EXPECT_NEAR(SignedVolume(model), 1.0f + 4.0f / 3.0f * kPi * 0.25f, 0.02f);
    MeshBounds b = model.Bounds();
    EXPECT_NEAR(b.min.x, -2.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 2.5f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);
    // The uneven scale would stretch the normals, so they have to be brought back to unit length.
    for (const MeshVertex& v : model.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace eng
