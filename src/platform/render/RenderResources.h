#pragma once
// Internal to src/platform/render/: the renderer's GL objects. Programs and their uniform locations, the
// shared vertex buffers, and the tables of meshes, textures, materials and framebuffers behind the public
// handles.

#if defined(__EMSCRIPTEN__)
// WebGL 2 is the GLES 3.0 API, the subset of core 3.3 the renderer keeps to.
#include <GLES3/gl3.h>
#define GL_BACK_LEFT 0x0402  // desktop GL's name of the window's back buffer, never used on an ES context
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"

namespace eng::rendering {

class ProgramCache;

constexpr const char* kGrayscaleParameter = "_GrayscaleAmount";
constexpr int kInstanceFloats = 16 + 9;  // model matrix + normal matrix
constexpr int kBlobFloats = 5;           // disc centre x, ground y, centre z, radius; strength

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
    // A sphere around every vertex, in mesh space: a drawn copy wholly outside the view is never sent.
    glm::vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;
};

struct GpuTexture {
    GLuint id = 0;
    glm::ivec2 size{0};
    Renderer::TextureFormat format = Renderer::TextureFormat::Rgba8;
    bool mipmaps = false;
    bool ownedByTarget = false;  // a render target's picture: freed with its target
};

struct MaterialRecord {
    MaterialDesc desc;
    std::unordered_map<std::string, float> floats;

    float Float(std::string_view name, float fallback) const {
        auto it = floats.find(std::string(name));
        return it == floats.end() ? fallback : it->second;
    }
};

// Our own framebuffers: the one we draw into (multisampled unless samples is 0) and, where a picture must
// be read or turned into a texture, a plain one it resolves into. The window's frame resolves straight into
// the window in one blit and gets its resolve buffer only when pixels are read back. Render targets add a
// texture the picture is copied into upside down, so textures read with v down everywhere.
struct Framebuffers {
    glm::ivec2 size{0};
    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColour = 0;
    GLuint textureFbo = 0;
    TextureHandle texture;
};

// Compiles and links one program of the library for desktop GL or ES; 0 with the reason in `error`.
// `retrievable`: the driver is asked to keep the program's binary for glGetProgramBinary.
GLuint BuildProgram(const ShaderLibrary::Program& p, ShaderLibrary::Target target, std::string& error,
                    bool retrievable = false);
// Fills the smaller levels of the bound mipmapped texture from level 0 (see the definition for why).
void UploadMips(int width, int height, int channels, const std::uint8_t* pixels, GLenum internalFormat,
                GLenum format, bool replace);
glm::mat3 NormalMatrix(const glm::mat4& model);
// Drops every pending GL error, so the next glGetError speaks of the calls after this one only.
void ClearGlErrors();
// A glGetString value; empty when the driver gives none.
std::string GlString(GLenum name);

// Everything the renderer owns on the GPU, and how framebuffers are built.
struct RenderResources {
    using FrameStats = Renderer::FrameStats;
    using TextureFormat = Renderer::TextureFormat;
    using UIRect = Renderer::UIRect;
    using UIQuadCorners = Renderer::UIQuadCorners;

    bool gles = false;
    int samples = 4;
    GLenum windowColourFormat = GL_RGBA8;
    bool resolveIntoWindow = true;  // cleared if the driver refuses the one-blit resolve into the window
    bool drawIntoWindow = false;    // the window's frame is drawn in its own back buffer (framebuffer 0)
    glm::ivec2 drawable{0};
    glm::vec2 screen{0.0f};

    // The mesh programs, one per kind of surface (ShaderLibrary's "mesh_flat", "mesh_smooth", "mesh"). The
    // first two are built at start; the general one, which only pictures on meshes and double-sided faces
    // need, on the first draw that needs it.
    enum MeshKind : std::uint8_t { kFlatMesh, kSmoothMesh, kGeneralMesh, kMeshKinds };
    struct MeshUniforms {
        GLint viewProjection, texture, colour, emission, unlit, flat, opaque, grayscale, toLight, lightColour,
            ambientSky, ambientGround, wrap, cameraPosition, fogColour, fogRange;
    };
    GLuint meshPrograms[kMeshKinds] = {};
    MeshUniforms meshUniforms[kMeshKinds] = {};
    bool meshProgramFailed[kMeshKinds] = {};     // said once; its draws are skipped
    std::unique_ptr<ProgramCache> programCache;  // kept for the programs built after start
    ShaderLibrary::Target shaderTarget = ShaderLibrary::Target::Desktop;
    static const char* MeshProgramName(MeshKind kind);
    static MeshKind MeshKindOf(const MaterialDesc& d);
    // The program of `kind`, built now if it was not yet; 0 when it cannot be built.
    GLuint MeshProgram(MeshKind kind);

    // The UI program, and its variant for one-channel (coverage) atlases such as the font's.
    GLuint skyProgram = 0, blobProgram = 0, spriteProgram = 0, uiProgram = 0, uiCoverageProgram = 0;
    struct {
        GLint inverseViewProjection, cameraPosition, top, horizon, bottom, sharpness;
    } su{};
    struct {
        GLint viewProjection, shadowColour, cameraPosition, fogColour, fogRange;
    } bu{};
    struct {
        GLint viewProjection, texture, useTexture, additive, cameraPosition, fogColour, fogRange;
    } pu{};
    struct UiUniforms {
        GLint screenSize, texture;
    };
    UiUniforms uu{}, uuCoverage{};
    // The GL names of the one-channel textures, drawn in the UI with uiCoverageProgram.
    std::unordered_set<GLuint> coverageTextures;

    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint blobVao = 0, blobCornerVbo = 0, blobInstanceVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    int uiIndexQuads = 0;
    GLuint whiteTexture = 0;

    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, GpuMesh> meshes;
    std::unordered_map<std::uint32_t, GpuTexture> textures;
    std::unordered_map<std::uint32_t, MaterialRecord> materials;
    std::unordered_map<std::uint32_t, Framebuffers> targets;
    Framebuffers main;
    std::unordered_set<std::uint64_t> reported;  // bad handles already logged, so a frame loop does not spam

    RenderResources() = default;
    RenderResources(const RenderResources&) = delete;
    RenderResources& operator=(const RenderResources&) = delete;
    ~RenderResources();

    std::uint32_t NewId() { return nextId++; }

    void Report(char kind, std::uint32_t id, const std::string& what);

    void DeleteFramebuffers(Framebuffers& f);

    // The plain buffer a multisampled picture resolves into before it is read.
    // Its format is the multisampled one's: ES resolves only between identical formats.
    bool BuildResolve(Framebuffers& f, GLenum format = GL_RGBA8);

    // `window`: the frame shown in the window, drawn in the window's own colour format so that one blit
    // can resolve it straight into the window (ES allows a multisample resolve only between identical
    // formats).
    bool BuildFramebuffers(Framebuffers& f, glm::ivec2 size, GLuint texture, bool window = false);

    GLuint TextureId(TextureHandle t) const;

    void SetInstanceAttributes(std::size_t firstInstance);
};

}  // namespace eng::rendering
