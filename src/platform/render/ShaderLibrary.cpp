/*
 * Holds the GLSL text for the mesh, sky, blob, sprite and UI programs and assembles it into
 * complete shader sources. A Program from the table, walked whole or found by name, goes to
 * Source, which puts its defines before the chosen body, and Compose then adds the version header.
 * A body pair links by the names of its outs and ins, so a varying must be renamed or made
 * conditional in both. The distance fog formula is repeated in the mesh, blob and sprite
 * fragments, with the fog colour's alpha as its switch above 0.5, so a change to one belongs in
 * all three.
 */
#include "platform/render/ShaderLibrary.h"

#include <cassert>

namespace eng {
namespace {

// Lit meshes. The instance's model matrix and normal matrix arrive as per-instance attributes so one call
// draws every copy of a mesh with one material. One body makes three programs, each interpolating only
// what it reads: a software rasteriser pays for every interpolated value of every triangle and pixel.
//   SHADING_ANY + TEXTURED: any material (a picture, double-sided faces); faceted when uFlat is set.
//   SHADING_SMOOTH: untextured, the mesh's interpolated normals.
//   neither: untextured and faceted, the low-poly look most of the game is drawn in.
constexpr std::string_view kMeshVertex = R"(
#if defined(SHADING_ANY) || defined(SHADING_SMOOTH)
#define NORMALS
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMatrix0;
layout(location = 8) in vec3 aNormalMatrix1;
layout(location = 9) in vec3 aNormalMatrix2;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
#ifdef NORMALS
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
#ifdef NORMALS
    vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The order of steps decides what affects what: emission is added after lighting, so it glows on
// the dark side and on unlit materials, but greying and fog come later and cover it too. With a
// wrap of 0.35, a face side-on to the light still gets 0.35 / 1.35, about 0.26, and diffuse
// reaches zero only where the dot product is -0.35. Fog from 25 to 80 is half mixed at 52.5, and
// the 0.0001 floor avoids a division by zero when both distances are equal. uOpaque at 1 forces
// alpha to 1 whatever the albedo's alpha.
constexpr std::string_view kMeshFragment = R"(
#if defined(SHADING_ANY) || defined(SHADING_SMOOTH)
#define NORMALS
#endif
in vec3 vWorldPosition;
#ifdef NORMALS
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif

uniform vec4 uColour;
uniform vec3 uEmission;
uniform float uUnlit;
uniform float uFlat;
uniform float uOpaque;
uniform float uGrayscale;

uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uWrap;
uniform vec3 uCameraPosition;
uniform vec4 uFogColour;
uniform vec2 uFogRange;

out vec4 fragColour;

vec3 ApplyFog(vec3 colour, vec3 worldPosition) {
    if (uFogColour.a < 0.5) return colour;
    float d = distance(worldPosition, uCameraPosition);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    return mix(colour, uFogColour.rgb, f);
}

// Faceted look without unshared vertices: the triangle's own plane from screen-space derivatives.
vec3 FaceNormal() {
    return normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
}

void main() {
#ifdef TEXTURED
    vec4 albedo = uColour * texture(uTexture, vUv);
#else
    vec4 albedo = uColour;
#endif
#if defined(SHADING_ANY)
    vec3 n = normalize(vNormal);
    // Turned to the side the interpolated normal is on, so a double-sided face seen from behind is lit as
    // its front.
    vec3 faceNormal = FaceNormal();
    if (uFlat > 0.5) n = dot(faceNormal, n) < 0.0 ? -faceNormal : faceNormal;
#elif defined(SHADING_SMOOTH)
    vec3 n = normalize(vNormal);
#else
    // Turned to the camera: back faces are culled, so a drawn face always looks at it.
    vec3 n = FaceNormal();
    if (dot(n, uCameraPosition - vWorldPosition) < 0.0) n = -n;
#endif

    vec3 colour = albedo.rgb;
    if (uUnlit < 0.5) {
        // Wrapped diffuse keeps the shadow side from going flat black; the hemisphere ambient tints faces
        // by whether they look at the sky or the ground.
        float diffuse = max((dot(n, uToLight) + uWrap) / (1.0 + uWrap), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        colour = albedo.rgb * (ambient + uLightColour * diffuse);
    }
    colour += uEmission;
    float luminance = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(colour, vec3(luminance), clamp(uGrayscale, 0.0, 1.0));
    colour = ApplyFog(colour, vWorldPosition);
    fragColour = vec4(colour, mix(albedo.a, 1.0, uOpaque));
}
)";

// Gradient sky: one triangle over the whole screen, coloured by the height of the view ray.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;

out vec3 vDirection;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    // The view ray through this corner, as the far point minus the camera, both scaled by the far
    // point's w: that is linear across the screen, so it interpolates exactly (a divide by w would not)
    // and each pixel is left only a normalize. w has one sign over the whole screen.
    vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vDirection = (far.xyz - uCameraPosition * far.w) * sign(far.w);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The direction is normalized per pixel because interpolation does not keep its length, and its y
// is then the sine of the angle above the horizon. Each half negates or keeps h so that pow never
// gets a negative base, which GLSL leaves undefined. With an exponent of 0.6, h = 0.25 gives about
// 0.44, so the top colour comes in sooner than a linear blend would bring it. The same exponent
// shapes the half below the horizon.
constexpr std::string_view kSkyFragment = R"(
in vec3 vDirection;

uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uSharpness;

out vec4 fragColour;

void main() {
    float h = normalize(vDirection).y;
    vec3 colour = h >= 0.0 ? mix(uHorizon, uTop, pow(h, uSharpness))
                           : mix(uHorizon, uBottom, pow(-h, uSharpness));
    fragColour = vec4(colour, 1.0);
}
)";

// Blob shadows: a soft disc per instance lying on the ground under its caster.
constexpr std::string_view kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aDisc;
layout(location = 2) in float aStrength;

uniform mat4 uViewProjection;

out vec2 vCorner;
out float vStrength;
out vec3 vWorldPosition;

void main() {
    vec3 world = vec3(aDisc.x + aCorner.x * aDisc.w, aDisc.y, aDisc.z + aCorner.y * aDisc.w);
    vCorner = aCorner;
    vStrength = aStrength;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The fade depends on the distance from the disc's centre in corner units: full strength up to
// 0.45, half at 0.725 and nothing from 1.0 on, which rounds off the quad's corners. Fog lowers
// alpha here instead of tinting the colour, so a shadow at the far end of the fog range disappears
// and does not darken ground that has already taken the fog's colour.
constexpr std::string_view kBlobFragment = R"(
in vec2 vCorner;
in float vStrength;
in vec3 vWorldPosition;

uniform vec3 uShadowColour;
uniform vec3 uCameraPosition;
uniform vec4 uFogColour;
uniform vec2 uFogRange;

out vec4 fragColour;

void main() {
    float r = length(vCorner);
    // A flat dark core under the caster that fades out over the outer half.
    float alpha = vStrength * (1.0 - smoothstep(0.45, 1.0, r));
    if (uFogColour.a > 0.5) {
        float d = distance(vWorldPosition, uCameraPosition);
        alpha *= 1.0 - clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    }
    fragColour = vec4(uShadowColour, alpha);
}
)";

// Camera-facing sprites (particles): corners already expanded in world space on the CPU.
constexpr std::string_view kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColour;
out vec3 vWorldPosition;

void main() {
    vUv = aUv;
    vColour = aColour;
    vWorldPosition = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The untextured dot is centred on UV 0.5, 0.5: alpha is untouched up to radius 0.55, halved at
// 0.775 and zero from 1.0, the middle of each side. Mixing an additive sprite towards the fog
// colour would add that colour to the screen again, so only its alpha drops, which relies on a
// blend that weights the source by alpha.
constexpr std::string_view kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec3 vWorldPosition;

uniform sampler2D uTexture;
uniform float uUseTexture;
uniform float uAdditive;
uniform vec3 uCameraPosition;
uniform vec4 uFogColour;
uniform vec2 uFogRange;

out vec4 fragColour;

void main() {
    vec4 c = vColour;
    if (uUseTexture > 0.5) {
        c *= texture(uTexture, vUv);
    } else {
        // No texture: a soft round dot, the usual spark or puff.
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    }
    if (uFogColour.a > 0.5) {
        float d = distance(vWorldPosition, uCameraPosition);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
        // Additive light just fades; blended sprites take the fog's colour like everything else.
        if (uAdditive > 0.5) c.a *= 1.0 - f;
        else c.rgb = mix(c.rgb, uFogColour.rgb, f);
    }
    fragColour = c;
}
)";

// Screen-space UI in screen units, origin top-left. Images multiply texel and colour; text quads read the
// texture's alpha as a distance field and cut it at their edge (outline and shadow layers use a lower
// edge), so glyphs stay sharp at every scale.
constexpr std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aGrayscale;
layout(location = 4) in float aEdge;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColour;
out float vGrayscale;
out float vEdge;

void main() {
    vec2 ndc = aPosition / uScreenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
    vGrayscale = aGrayscale;
    vEdge = aEdge;
}
)";

constexpr std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vGrayscale;
in float vEdge;

uniform sampler2D uTexture;

out vec4 fragColour;

void main() {
#ifdef COVERAGE_ATLAS
    // A one-channel atlas (the font's) holds coverage in red: white with that coverage, so text tints
    // like any picture. Read here rather than by texture swizzle, which WebGL 2 does not have.
    vec4 texel = vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r);
#else
    vec4 texel = texture(uTexture, vUv);
#endif
    // Derivatives are taken outside any branch: neighbouring pixels may belong to an image and a glyph.
    float w = max(fwidth(texel.a) * 0.75, 0.0001);
    vec4 c;
    if (vEdge >= 0.0) {
        float coverage = smoothstep(vEdge - w, vEdge + w, texel.a);
        c = vec4(vColour.rgb, vColour.a * coverage);
    } else {
        c = texel * vColour;
    }
    float luminance = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColour = vec4(mix(c.rgb, vec3(luminance), clamp(vGrayscale, 0.0, 1.0)), c.a);
}
)";

}  // namespace

// The header has to lead the string because GLSL allows only comments and white space before
// #version. Defines must therefore arrive inside body and never be put in front of the result.
std::string ShaderLibrary::Compose(std::string_view body, Stage stage, Target target) {
    std::string source;
    if (target == Target::Es) {
        // highp floats in both stages: world positions and fog distances need them, and every phone GPU
        // we target has highp in fragment shaders under ES 3.0.
        source = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
        // ES defaults sampler2D to lowp, so the fragment stage raises it here; the vertex bodies
        // sample no texture and need no such line.
        if (stage == Stage::Fragment) source += "precision mediump sampler2D;\n";
    } else {
        source = "#version 330 core\n";
    }
    source += body;
    return source;
}

// Both stages get the same defines, which keeps conditional varyings matched between them. For
// mesh_smooth on Es, the vertex source runs: version line, two precision lines, the SHADING_SMOOTH
// define, then kMeshVertex.
std::string ShaderLibrary::Source(const Program& p, Stage stage, Target target) {
    std::string body(p.defines);
    body += stage == Stage::Vertex ? p.vertexBody : p.fragmentBody;
    return Compose(body, stage, target);
}

const std::vector<ShaderLibrary::Program>& ShaderLibrary::Programs() {
    // Built once, on the first call, and kept until exit, so references to its entries stay valid.
    // The entries are views that own no text; they point at string literals, and anything added
    // must live as long. Entries without a fourth value get empty defines, which for mesh_flat
    // selects the faceted branch.
    static const std::vector<Program> programs = {
        {"mesh", kMeshVertex, kMeshFragment, "#define SHADING_ANY\n#define TEXTURED\n"},
        {"mesh_smooth", kMeshVertex, kMeshFragment, "#define SHADING_SMOOTH\n"},
        {"mesh_flat", kMeshVertex, kMeshFragment},
        {"sky", kSkyVertex, kSkyFragment},
        {"blob", kBlobVertex, kBlobFragment},
        {"sprite", kSpriteVertex, kSpriteFragment},
        {"ui", kUiVertex, kUiFragment},
        {"ui_coverage", kUiVertex, kUiFragment, "#define COVERAGE_ATLAS\n"},
    };
    return programs;
}

// A linear search by exact, case-sensitive name.
const ShaderLibrary::Program& ShaderLibrary::Get(std::string_view name) {
    for (const Program& p : Programs()) {
        if (p.name == name) return p;
    }
    assert(false && "unknown shader program");
    // Reached when asserts are compiled out: an unknown name then yields the first table entry,
    // mesh, so the returned reference is still valid. Reordering the table changes this fallback.
    return Programs().front();
}

}  // namespace eng
