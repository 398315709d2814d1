/*
 * Builds triangle meshes in memory as vertex and index lists, centred on the origin and wound so
 * that cross(b - a, c - a) points out of the front. The round shapes describe half a cross-section
 * as a profile and Lathe revolves it around y; boxes are six grids pulled onto a rounded surface,
 * while planes and quads are written out directly. Where a shading choice is offered, the
 * shared-vertex mesh goes last through Shade, which splits it into facets for Flat. Append then
 * merges finished parts into a larger mesh. Nothing is kept between calls, so they may come in any
 * order.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A point of a profile in the (radius, height) half-plane, revolved around y. The profile runs so that
// its outward normal is its tangent turned clockwise: up the outside, outwards along a bottom, inwards on a
// top.
struct ProfilePoint {
    // Exactly 0 marks a point on the axis; Lathe tests it with == to choose fans over quads.
    float r;
    float y;
    glm::vec2 normal;  // (radial, vertical), unit
    float v;           // texture coordinate along the profile
};

// Lays down one ring of segments + 1 vertices per profile point, then joins neighbouring rings. A
// cylinder of 8 segments has 6 profile points, so 54 vertices, and ring 2 starts at index 18. The
// assert is gone in release builds, so callers clamp the segment count to 3 themselves.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    assert(segments >= 3 && profile.size() >= 2);
    MeshData mesh;
    const int ringSize = segments + 1;  // the seam vertex is repeated so uv wraps cleanly
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float theta = u * 2.0f * kPi;
            float c = std::cos(theta), sn = std::sin(theta);
            if (s == segments) c = 1.0f, sn = 0.0f;  // close the seam bit-exactly
            MeshVertex vert;
            vert.position = {p.r * c, p.y, p.r * sn};
            vert.normal = glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * sn));
            vert.uv = {u, p.v};
            mesh.vertices.push_back(vert);
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& lo = profile[i];
        const ProfilePoint& hi = profile[i + 1];
        // The exact comparison works because the hard-edged shapes list the same numbers twice.
        // Both rings still exist, each with its own normal, and leaving out the band between them
        // is what makes the edge sharp.
        if (lo.r == hi.r && lo.y == hi.y) continue;  // a crease: same place, new normal
        // Both ends on the axis, as along the side of a cylinder of radius 0: the band has no
        // area.
        if (lo.r == 0.0f && hi.r == 0.0f) continue;
        auto base = static_cast<std::uint32_t>(i * ringSize);
        auto up = static_cast<std::uint32_t>((i + 1) * ringSize);
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and c lie on the lower ring, b and d on the upper. At angle 0 on an upright wall,
            // b - a is +y and c - a is about +z, whose cross product is +x, outward.
            std::uint32_t a = base + s, c = base + s + 1, b = up + s, d = up + s + 1;
            // On the axis a whole ring falls on one point, so one of the quad's two triangles
            // would have no area. Only the other is emitted, giving a fan.
            if (lo.r == 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, b, d});
            } else if (hi.r == 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            } else {
                mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
            }
        }
    }
    return mesh;
}

MeshData Shade(MeshData mesh, MeshBuilder::Shading shading) {
    if (shading == MeshBuilder::Shading::Flat) return MeshBuilder::Flatten(mesh);
    return mesh;  // moved out; a conditional expression would copy it
}

// The grid lines along one axis of a rounded box: tan-spaced over each corner so the projected normals
// step evenly in angle, and one straight span between the corners.
std::vector<float> RoundedAxis(float half, float radius, int cornerSegments) {
    std::vector<float> coords;
    float inner = half - radius;
    if (radius <= 0.0f) return {-half, half};
    for (int i = cornerSegments; i >= 0; --i) {
        float t = std::tan(kPi * 0.25f * static_cast<float>(i) / static_cast<float>(cornerSegments));
        coords.push_back(-inner - radius * t);
    }
    if (inner > 0.0f) {
        for (int i = 0; i <= cornerSegments; ++i) {
            float t = std::tan(kPi * 0.25f * static_cast<float>(i) / static_cast<float>(cornerSegments));
            coords.push_back(inner + radius * t);
        }
    } else {
        // With no straight span the two corners meet at 0, which the first loop has already added.
        // Starting at 1 avoids a doubled line and a strip of empty triangles.
        for (int i = 1; i <= cornerSegments; ++i) {
            float t = std::tan(kPi * 0.25f * static_cast<float>(i) / static_cast<float>(cornerSegments));
            coords.push_back(radius * t);
        }
    }
    return coords;
}

}  // namespace

MeshBounds MeshData::Bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex rather than zero, so a mesh away from the origin does not get a
    // box stretched to include it.
    MeshBounds b{vertices[0].position, vertices[0].position};
    for (const MeshVertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

MeshData MeshBuilder::Box(glm::vec3 size) {
    return RoundedBox(size, 0.0f, 1, Shading::Smooth);  // already faceted: no need to unshare
}

MeshData MeshBuilder::Sphere(float radius, int segments, int rings, Shading shading) {
    // A single ring would leave just the two poles, and Lathe draws nothing between two points on
    // the axis.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        float v = static_cast<float>(k) / static_cast<float>(rings);
        float phi = -0.5f * kPi + kPi * v;
        // The float cosine of a quarter turn is not exactly 0, so the poles are set by hand;
        // otherwise Lathe would miss them and add slivers.
        float r = (k == 0 || k == rings) ? 0.0f : radius * std::cos(phi);
        profile.push_back({r, radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, v});
    }
    return Shade(Lathe(profile, std::max(segments, 3)), shading);
}

MeshData MeshBuilder::Capsule(float radius, float height, int segments, int capRings, Shading shading) {
    capRings = std::max(capRings, 1);
    // A height too small for both caps is raised to 2 * radius. halfBody is then 0 and the caps
    // meet as a sphere.
    height = std::max(height, 2.0f * radius);
    float halfBody = height * 0.5f - radius;
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= capRings; ++k) {
        float phi = -0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
        float r = k == 0 ? 0.0f : radius * std::cos(phi);
        float y = -halfBody + radius * std::sin(phi);
        // v follows height, not arc length, so the texture keeps one vertical scale over caps and
        // body. For radius 0.5 and height 2 the lower cap covers v 0 to 0.25 and the body 0.25 to
        // 0.75.
        profile.push_back({r, y, {std::cos(phi), std::sin(phi)}, (y + height * 0.5f) / height});
    }
    // Starts again at the equator. The straight body has no loop of its own: it is the band Lathe
    // makes between the last point of the lower cap and this first one.
    for (int k = 0; k <= capRings; ++k) {
        float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
        float r = k == capRings ? 0.0f : radius * std::cos(phi);
        float y = halfBody + radius * std::sin(phi);
        profile.push_back({r, y, {std::cos(phi), std::sin(phi)}, (y + height * 0.5f) / height});
    }
    return Shade(Lathe(profile, std::max(segments, 3)), shading);
}

MeshData MeshBuilder::Cylinder(float radius, float height, int segments, Shading shading) {
    float h = height * 0.5f;
    // Each rim appears twice, once with the cap's normal and once with the side's, so smooth
    // shading does not round the edge.
    std::vector<ProfilePoint> profile = {
        {0.0f, -h, {0, -1}, 0.0f}, {radius, -h, {0, -1}, 0.0f}, {radius, -h, {1, 0}, 0.0f},
        {radius, h, {1, 0}, 1.0f}, {radius, h, {0, 1}, 1.0f},   {0.0f, h, {0, 1}, 1.0f},
    };
    return Shade(Lathe(profile, std::max(segments, 3)), shading);
}

MeshData MeshBuilder::Cone(float radius, float height, int segments, Shading shading) {
    float h = height * 0.5f;
    // The side runs along (-radius, height); turned clockwise that is (height, radius). Radius 3
    // and height 4 give (0.8, 0.6).
    glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    std::vector<ProfilePoint> profile = {
        {0.0f, -h, {0, -1}, 0.0f},
        {radius, -h, {0, -1}, 0.0f},
        {radius, -h, slant, 0.0f},
        {0.0f, h, slant, 1.0f},
    };
    return Shade(Lathe(profile, std::max(segments, 3)), shading);
}

MeshData MeshBuilder::Plane(glm::vec2 size, int subdivisions) {
    int n = std::max(subdivisions, 1);
    MeshData mesh;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n);
            float v = static_cast<float>(j) / static_cast<float>(n);
            mesh.vertices.push_back({{(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v}});
        }
    }
    // Vertices are stored row by row, n + 1 to a row: with n = 2, at(1, 2) is 7.
    auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // cross(+z, +x) = +y: step along z first.
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                                     at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    return mesh;
}

MeshData MeshBuilder::Quad(glm::vec2 size) {
    MeshData mesh;
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    glm::vec3 n(0, 0, -1);
    mesh.vertices = {{{-hx, -hy, 0}, n, {0, 0}},
                     {{hx, -hy, 0}, n, {1, 0}},
                     {{-hx, hy, 0}, n, {0, 1}},
                     {{hx, hy, 0}, n, {1, 1}}};
    // cross(+y, +x) = -z.
    mesh.indices = {0, 2, 1, 1, 2, 3};
    return mesh;
}

MeshData MeshBuilder::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                            Shading shading) {
    minorSegments = std::max(minorSegments, 3);
    std::vector<ProfilePoint> profile;
    // Counter-clockwise round the tube's cross-section, starting on the inside so the seam hides there.
    for (int k = 0; k <= minorSegments; ++k) {
        float v = static_cast<float>(k) / static_cast<float>(minorSegments);
        float a = -kPi + 2.0f * kPi * v;
        float c = k == minorSegments ? -1.0f : std::cos(a);
        float s = k == minorSegments ? 0.0f : std::sin(a);
        profile.push_back({majorRadius + minorRadius * c, minorRadius * s, {c, s}, v});
    }
    return Shade(Lathe(profile, std::max(majorSegments, 3)), shading);
}

MeshData MeshBuilder::RoundedBox(glm::vec3 size, float cornerRadius, int cornerSegments, Shading shading) {
    glm::vec3 half = glm::abs(size) * 0.5f;
    // No more than half the shortest side, or the inner box would turn inside out and the clamp
    // below would get its bounds reversed.
    float radius = std::clamp(cornerRadius, 0.0f, std::min({half.x, half.y, half.z}));
    cornerSegments = std::max(cornerSegments, 1);
    std::vector<float> axes[3] = {RoundedAxis(half.x, radius, cornerSegments),
                                  RoundedAxis(half.y, radius, cornerSegments),
                                  RoundedAxis(half.z, radius, cornerSegments)};
    glm::vec3 inner = half - glm::vec3(radius);
    MeshData mesh;
    // Each face: its normal axis and sign, and two in-plane axes (u, v) with cross(u, v) = normal.
    struct Face {
        int n, u, v;
        float sign;
    };
    const Face faces[6] = {{0, 1, 2, 1},  {0, 2, 1, -1}, {1, 2, 0, 1},
                           {1, 0, 2, -1}, {2, 0, 1, 1},  {2, 1, 0, -1}};
    for (const Face& f : faces) {
        const std::vector<float>& us = axes[f.u];
        const std::vector<float>& vs = axes[f.v];
        // Faces share no vertices, as each needs its own uv. Their grids can also differ in size,
        // since an axis without a straight span has one line fewer.
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (std::size_t j = 0; j < vs.size(); ++j) {
            for (std::size_t i = 0; i < us.size(); ++i) {
                glm::vec3 cube(0.0f);
                cube[f.n] = f.sign * half[f.n];
                cube[f.u] = us[i];
                cube[f.v] = vs[j];
                glm::vec3 faceNormal(0.0f);
                faceNormal[f.n] = f.sign;
                MeshVertex vert;
                if (radius > 0.0f) {
                    // Pull the cube point onto the rounded surface: the nearest inner-box point plus radius.
                    glm::vec3 core = glm::clamp(cube, -inner, inner);
                    glm::vec3 out = cube - core;
                    // A radius tiny beside the box can vanish in rounding and leave out at zero,
                    // which normalize would turn into NaN.
                    vert.normal = glm::length(out) > 1e-9f ? glm::normalize(out) : faceNormal;
                    vert.position = core + vert.normal * radius;
                } else {
                    vert.position = cube;
                    vert.normal = faceNormal;
                }
                // Taken from the flat cube point before rounding, so each face spans 0 to 1.
                vert.uv = {(us[i] + half[f.u]) / (2.0f * half[f.u]),
                           (vs[j] + half[f.v]) / (2.0f * half[f.v])};
                mesh.vertices.push_back(vert);
            }
        }
        auto at = [&](std::size_t i, std::size_t j) {
            return base + static_cast<std::uint32_t>(j * us.size() + i);
        };
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::size_t i = 0; i + 1 < us.size(); ++i) {
                mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j),
                                                         at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
    return Shade(std::move(mesh), shading);
}

// Gives every kept triangle three vertices of its own carrying the normal of its winding; the old
// normals are dropped.
MeshData MeshBuilder::Flatten(const MeshData& mesh) {
    MeshData flat;
    flat.vertices.reserve(mesh.indices.size());
    flat.indices.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float len = glm::length(n);
        // The length is twice the triangle's area. Skipping here, before anything is pushed, keeps
        // the indices running 0, 1, 2 without gaps.
        if (len < 1e-12f) continue;  // a sliver adds nothing but a bad normal
        n /= len;
        for (const MeshVertex* v : {&a, &b, &c}) {
            flat.indices.push_back(static_cast<std::uint32_t>(flat.vertices.size()));
            flat.vertices.push_back({v->position, n, v->uv});
        }
    }
    return flat;
}

// The part must be a different mesh from the target, because the target's vectors grow while the
// part's are being read. The transform's 3x3 portion must be invertible for the normals.
void MeshBuilder::Append(MeshData& into, const MeshData& part, const glm::mat4& transform) {
    // Taken before any vertex is added, so it is the offset for the part's indices.
    auto base = static_cast<std::uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
    // (0.71, 0.71, 0) into (0.45, 0.89, 0) once normalized.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out: swap two corners to keep it outward.
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (const MeshVertex& v : part.vertices) {
        into.vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1.0f)),
                                 glm::normalize(normalMatrix * v.normal), v.uv});
    }
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        if (mirrored) std::swap(b, c);
        into.indices.insert(into.indices.end(), {base + a, base + b, base + c});
    }
}

}  // namespace eng
