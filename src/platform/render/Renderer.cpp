/*
 * Implements the renderer's public calls over OpenGL. Meshes, textures, materials and render
 * targets sit in tables in Impl, and a handle carries just the id of its entry, drawn from one
 * shared counter. Create needs a current GL context and prepares the programs, uniform locations
 * and vertex layouts that later calls rely on. Frames are recorded first: between BeginFrame and
 * EndFrame the Draw calls append to lists, and EndFrame hands them to FinishFrame. Reading back
 * and warming up both follow the choice, made once in Create, between drawing into the window's
 * own buffer and into a separate framebuffer.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <stb/stb_image_write.h>  // its implementation is StbImageWrite.cpp

#include "platform/base/Log.h"
#include "platform/render/FramePasses.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/ShaderLibrary.h"

namespace eng {

// The renderer's state: its GPU resources, the frame being recorded and its passes (see those headers).
struct Renderer::Impl : rendering::FramePasses {};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Renderer::~Renderer() = default;

// Returns null when there is no context, a program cannot be built or GL reports an error. The
// state stays in a local until the last line, so each early return drops whatever was half built.
std::unique_ptr<Renderer> Renderer::Create(const Options& options) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Debug::LogError("Renderer: no current GL context");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // ES contexts begin their version string with these nine characters, while desktop GL begins
    // with the version number.
    impl->gles = std::strncmp(version, "OpenGL ES", 9) == 0;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int wanted = options.samples;
    if (wanted == Options::kAutoSamples) {
        const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = device != nullptr ? device : "";
        // These are rasterizers that run on the CPU, where each extra sample is paid for in
        // processor time, so the automatic setting turns multisampling off for them and asks for 4
        // elsewhere.
        const bool software = name.find("llvmpipe") != std::string::npos ||
                              name.find("softpipe") != std::string::npos ||
                              name.find("SwiftShader") != std::string::npos;
        wanted = software ? 0 : 4;
    }
    // Asking for 4 where the driver allows 2 gives 2; a negative request gives 0, which means no
    // multisampling.
    impl->samples = std::clamp(wanted, 0, std::max(maxSamples, 0));
    // The window's colour format, so the multisampled frame can resolve into it in one blit.
    {
        GLint alphaBits = 8;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The window's colour buffer is called GL_BACK in ES and GL_BACK_LEFT in desktop GL; the
        // wrong name makes the query fail.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, impl->gles ? GL_BACK : GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        // A refused query counts as a window with alpha. Reading the error also clears it, so it
        // does not reach the check at the end of Create and fail the whole setup.
        if (glGetError() != GL_NO_ERROR) alphaBits = 8;
        impl->windowColourFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
        GLint depthBits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
        if (glGetError() != GL_NO_ERROR) depthBits = 0;
        // Drawing straight into the window needs a plain picture, at least 16 bits of depth, and a
        // caller who does not want the frame kept, as a back buffer's contents are undefined after
        // a swap. A failed depth query counts as 0 bits and so rules it out.
        impl->drawIntoWindow = impl->samples == 0 && depthBits >= 16 && !options.keepFrame;
    }

    ShaderLibrary::Target target = impl->gles ? ShaderLibrary::Target::Es : ShaderLibrary::Target::Desktop;
    std::string error;
    impl->programCache = std::make_unique<rendering::ProgramCache>(options.programCache);
    impl->shaderTarget = target;
    // The mesh programs the game's own materials use; the general one waits for a material that needs it.
    for (auto kind : {rendering::RenderResources::kFlatMesh, rendering::RenderResources::kSmoothMesh}) {
        if (impl->MeshProgram(kind) == 0) return nullptr;
    }
    rendering::ProgramCache& programs = *impl->programCache;
    // Each build runs only if the one before it worked, so the first failure leaves its reason in
    // error and the later programs at 0. Testing the last one then covers all five.
    impl->skyProgram = programs.Build(ShaderLibrary::Get("sky"), target, error);
    if (impl->skyProgram) impl->blobProgram = programs.Build(ShaderLibrary::Get("blob"), target, error);
    if (impl->blobProgram) impl->spriteProgram = programs.Build(ShaderLibrary::Get("sprite"), target, error);
    if (impl->spriteProgram) impl->uiProgram = programs.Build(ShaderLibrary::Get("ui"), target, error);
    if (impl->uiProgram)
        impl->uiCoverageProgram = programs.Build(ShaderLibrary::Get("ui_coverage"), target, error);
    if (!impl->uiCoverageProgram) {
        Debug::LogError(error);
        return nullptr;
    }
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    GLuint sp = impl->skyProgram;
    // These lists fill the structs by position, so their order must match the fields in
    // RenderResources; a swap would compile and set the wrong uniform. A name the linker dropped
    // gives -1, which glUniform calls ignore.
    impl->su = {loc(sp, "uInverseViewProjection"),
                loc(sp, "uCameraPosition"),
                loc(sp, "uTop"),
                loc(sp, "uHorizon"),
                loc(sp, "uBottom"),
                loc(sp, "uSharpness")};
    GLuint bp = impl->blobProgram;
    impl->bu = {loc(bp, "uViewProjection"), loc(bp, "uShadowColour"), loc(bp, "uCameraPosition"),
                loc(bp, "uFogColour"), loc(bp, "uFogRange")};
    GLuint pp = impl->spriteProgram;
    impl->pu = {loc(pp, "uViewProjection"), loc(pp, "uTexture"),        loc(pp, "uUseTexture"),
                loc(pp, "uAdditive"),       loc(pp, "uCameraPosition"), loc(pp, "uFogColour"),
                loc(pp, "uFogRange")};
    impl->uu = {loc(impl->uiProgram, "uScreenSize"), loc(impl->uiProgram, "uTexture")};
    impl->uuCoverage = {loc(impl->uiCoverageProgram, "uScreenSize"),
                        loc(impl->uiCoverageProgram, "uTexture")};

    // Core profile GL rejects a draw with no vertex array bound, even one that reads no
    // attributes. This array is left without any.
    glGenVertexArrays(1, &impl->emptyVao);
    glGenBuffers(1, &impl->instanceVbo);

    // Blob shadows: a unit quad (strip) plus per-instance disc data.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &impl->blobVao);
    glBindVertexArray(impl->blobVao);
    glGenBuffers(1, &impl->blobCornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->blobCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &impl->blobInstanceVbo);
    // glVertexAttribPointer remembers the buffer bound at the moment of the call. Attribute 0
    // therefore keeps reading the corners, and only attributes 1 and 2 read the disc data.
    glBindBuffer(GL_ARRAY_BUFFER, impl->blobInstanceVbo);
    glEnableVertexAttribArray(1);
    // Splits the five floats that DrawBlobShadow appends: centre, ground and radius in attribute
    // 1, strength in attribute 2 at byte 16 of a 20-byte stride. Divisor 1 advances them once per
    // disc, while the corners advance with each vertex.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, rendering::kBlobFloats * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, rendering::kBlobFloats * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &impl->uiVao);
    glBindVertexArray(impl->uiVao);
    glGenBuffers(1, &impl->uiVbo);
    glGenBuffers(1, &impl->uiEbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
    // The index buffer binding is stored in the bound vertex array, so uiVao must be bound before
    // this line. The GL_ARRAY_BUFFER binding is not stored; only the attribute pointers below
    // record it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiEbo);
    // The offsets follow the struct if its fields are reordered, but the component counts do not:
    // a field that changes its type needs its call changed too.
    const GLsizei uiStride = sizeof(rendering::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(rendering::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(rendering::UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(rendering::UiVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(rendering::UiVertex, grayscale)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(rendering::UiVertex, edge)));

    // Sprites share the UI's quad index pattern (and its index buffer).
    glGenVertexArrays(1, &impl->spriteVao);
    glBindVertexArray(impl->spriteVao);
    glGenBuffers(1, &impl->spriteVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->spriteVbo);
    // spriteVao records the name of the index buffer, not its contents, so new data put into uiEbo
    // serves sprites and UI alike.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiEbo);
    const GLsizei spriteStride = sizeof(rendering::SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(rendering::SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(rendering::SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(rendering::SpriteVertex, colour)));
    // With no vertex array bound, a later bind of an index buffer cannot replace the one spriteVao
    // has recorded.
    glBindVertexArray(0);

    // One opaque white texel: multiplying by it leaves a colour as it was, so an untextured draw
    // can still go through a program that samples a texture.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, impl->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // GL holds an error until it is read, so this one check covers the setup calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Debug::LogError("Renderer: GL error " + std::to_string(err) + " while setting up");
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::IsGles() const {
    return impl_->gles;
}
int Renderer::Samples() const {
    return impl_->samples;
}

int Renderer::ProgramsFromCache() const {
    return impl_->programCache->FromCache();
}

std::string Renderer::DeviceDescription() const {
    auto str = [](GLenum e) {
        // A driver that gives no string shows up as a question mark, so the description keeps its
        // form.
        const std::string s = rendering::GlString(e);
        return s.empty() ? std::string("?") : s;
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

// The screen size is stored on every call, because it can change while the drawable's pixels stay
// the same. The framebuffers are rebuilt only for a new pixel size or when none exists yet.
void Renderer::Resize(glm::ivec2 drawablePixels, glm::vec2 screenUnits) {
    impl_->screen = screenUnits;
    if (impl_->drawIntoWindow) {
        impl_->drawable = drawablePixels;
        impl_->main.size = drawablePixels;  // the window's own buffers follow its size
        return;
    }
    if (drawablePixels == impl_->drawable && impl_->main.msaaFbo) return;
    // (The window's resolve buffer, if a read-back made one, goes with the old size.)
    impl_->drawable = drawablePixels;
    impl_->BuildFramebuffers(impl_->main, drawablePixels, 0, true);
}

glm::ivec2 Renderer::DrawableSize() const {
    return impl_->drawable;
}
glm::vec2 Renderer::ScreenSize() const {
    return impl_->screen;
}

// Copies the vertices and 32-bit indices to the GPU, so the caller may drop the data afterwards.
// Each call makes a new mesh, even for equal data; sharing is up to the caller, as
// RenderSystem::MeshFor does.
MeshHandle Renderer::CreateMesh(const MeshData& data) {
    rendering::GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &m.ebo);
    // Bound while m.vao is bound, so the vertex array remembers its index buffer. That is also why
    // the array is unbound before returning.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Per-instance matrices: the pointers into the shared instance buffer are set at each draw.
    for (GLuint a = 3; a <= 9; ++a) {
        // Seven attributes, one per matrix column: four for the model matrix and three for the
        // normal matrix, whose 16 + 9 floats make up kInstanceFloats. They advance once per drawn
        // copy.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    impl_->SetInstanceAttributes(0);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    const MeshBounds bounds = data.Bounds();
    m.boundsCentre = bounds.Center();
    // Half the diagonal of the bounding box reaches its corners, so the sphere holds every vertex.
    // A box of 1 x 1 x 1 gets about 0.87. Round meshes get a looser sphere than they need, which
    // can only keep a copy that might have been culled.
    m.boundsRadius = glm::length(bounds.Size()) * 0.5f;
    std::uint32_t id = impl_->NewId();
    impl_->meshes.emplace(id, m);
    return MeshHandle{id};
}

// An unknown handle is ignored. DrawMesh records just the id, so a mesh in use should go only
// after EndFrame, the order WarmUpStep keeps.
void Renderer::DestroyMesh(MeshHandle mesh) {
    auto it = impl_->meshes.find(mesh.id);
    if (it == impl_->meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    impl_->meshes.erase(it);
}

// Rows must be tightly packed, with one byte a pixel for Alpha8 and four otherwise. Null pixels
// only allocate the storage, which is how CreateRenderTarget gets its texture.
TextureHandle Renderer::CreateTexture(int width, int height, const std::uint8_t* pixels, TextureFormat format,
                                      TextureOptions options) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Renderer: texture of " + std::to_string(width) + "x" + std::to_string(height) +
                        " refused");
        return {};
    }
    rendering::GpuTexture t;
    t.size = {width, height};
    t.format = format;
    t.mipmaps = options.mipmaps;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // GL by default expects each row to start on a multiple of four bytes. An Alpha8 picture 5
    // pixels wide would then be read as 8 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Coverage in red, read as white with that alpha by the UI's coverage program.
        impl_->coverageTextures.insert(t.id);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    GLint mag = options.nearest ? GL_NEAREST : GL_LINEAR;
    // Only minification can use mipmaps. Asking for them on a larger texture without smaller
    // levels would leave it incomplete, and it would sample as black, so the mipmap filters are
    // tied to the option that fills those levels.
    GLint min =
        options.mipmaps ? (options.nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (options.mipmaps) {
        const bool alpha = format == TextureFormat::Alpha8;
        if (pixels != nullptr) {
            rendering::UploadMips(width, height, alpha ? 1 : 4, pixels, alpha ? GL_R8 : GL_RGBA8,
                                  alpha ? GL_RED : GL_RGBA, false);
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);  // no pixels yet: allocates the levels
        }
    }
    std::uint32_t id = impl_->NewId();
    impl_->textures.emplace(id, t);
    return TextureHandle{id};
}

// Replaces the whole picture, so pixels must hold the size and format given at creation. A render
// target's texture is refused, since its content comes from the frames drawn into it.
void Renderer::UpdateTexture(TextureHandle texture, const std::uint8_t* pixels) {
    auto it = impl_->textures.find(texture.id);
    if (it == impl_->textures.end() || it->second.ownedByTarget) {
        impl_->Report('t', texture.id,
                      "UpdateTexture on texture " + std::to_string(texture.id) +
                          " that does not exist or belongs to a render target");
        return;
    }
    const rendering::GpuTexture& t = it->second;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum fmt = t.format == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
    // Writes into the existing storage, so the GL name and every handle to the texture stay valid.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.size.x, t.size.y, fmt, GL_UNSIGNED_BYTE, pixels);
    if (t.mipmaps && pixels != nullptr) {
        const bool alpha = t.format == TextureFormat::Alpha8;
        // The smaller levels were allocated at creation and are overwritten here, hence true where
        // CreateTexture passes false. Without this step a shrunken picture would still show the
        // old content.
        rendering::UploadMips(t.size.x, t.size.y, alpha ? 1 : 4, pixels, alpha ? GL_R8 : GL_RGBA8, fmt, true);
    }
}

// Unknown handles and textures owned by a render target are ignored; the latter go with
// DestroyRenderTarget.
void Renderer::DestroyTexture(TextureHandle texture) {
    auto it = impl_->textures.find(texture.id);
    if (it == impl_->textures.end() || it->second.ownedByTarget) return;
    // GL may give a deleted name to the next texture. If the name stayed in the set, a later
    // colour texture could be drawn in the UI as coverage.
    impl_->coverageTextures.erase(it->second.id);
    glDeleteTextures(1, &it->second.id);
    impl_->textures.erase(it);
}

glm::ivec2 Renderer::TextureSize(TextureHandle texture) const {
    auto it = impl_->textures.find(texture.id);
    return it == impl_->textures.end() ? glm::ivec2(0) : it->second.size;
}

// A material has no GL object of its own, so this adds a table entry and makes no GL call.
MaterialHandle Renderer::CreateMaterial(const MaterialDesc& desc) {
    std::uint32_t id = impl_->NewId();
    impl_->materials.emplace(id, rendering::MaterialRecord{desc, {}});
    return MaterialHandle{id};
}

// The clone takes both the description and the named floats; later changes to one do not reach the
// other.
MaterialHandle Renderer::CloneMaterial(MaterialHandle material) {
    auto it = impl_->materials.find(material.id);
    if (it == impl_->materials.end()) {
        impl_->Report('m', material.id, "CloneMaterial of unknown material " + std::to_string(material.id));
        return {};
    }
    // Copied before the insertion, because emplace may rehash the table and invalidate the
    // iterator.
    rendering::MaterialRecord copy = it->second;
    std::uint32_t id = impl_->NewId();
    impl_->materials.emplace(id, std::move(copy));
    return MaterialHandle{id};
}

void Renderer::DestroyMaterial(MaterialHandle material) {
    impl_->materials.erase(material.id);
}

MaterialDesc Renderer::GetMaterial(MaterialHandle material) const {
    auto it = impl_->materials.find(material.id);
    return it == impl_->materials.end() ? MaterialDesc{} : it->second.desc;
}

// Replaces the description but keeps the floats set through SetFloat. DrawMesh chooses the opaque
// or transparent list when it is called, so a new blend mode does not move draws already recorded
// in this frame.
void Renderer::SetMaterial(MaterialHandle material, const MaterialDesc& desc) {
    auto it = impl_->materials.find(material.id);
    if (it == impl_->materials.end()) {
        impl_->Report('m', material.id, "SetMaterial on unknown material " + std::to_string(material.id));
        return;
    }
    it->second.desc = desc;
}

void Renderer::SetColour(MaterialHandle material, glm::vec4 colour) {
    auto it = impl_->materials.find(material.id);
    if (it == impl_->materials.end()) {
        impl_->Report('m', material.id, "SetColour on unknown material " + std::to_string(material.id));
        return;
    }
    it->second.desc.colour = colour;
}

// Names are not checked against the shaders: an unfamiliar one is simply stored, and GetFloat
// returns it.
void Renderer::SetFloat(MaterialHandle material, std::string_view name, float value) {
    auto it = impl_->materials.find(material.id);
    if (it == impl_->materials.end()) {
        impl_->Report(
            'm', material.id,
            "SetFloat(\"" + std::string(name) + "\") on unknown material " + std::to_string(material.id));
        return;
    }
    it->second.floats[std::string(name)] = value;
}

float Renderer::GetFloat(MaterialHandle material, std::string_view name, float fallback) const {
    auto it = impl_->materials.find(material.id);
    return it == impl_->materials.end() ? fallback : it->second.Float(name, fallback);
}

RenderTargetHandle Renderer::CreateRenderTarget(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        Debug::LogError("Renderer: render target of " + std::to_string(size.x) + "x" +
                        std::to_string(size.y) + " refused");
        return {};
    }
    TextureHandle texture = CreateTexture(size.x, size.y, nullptr);
    // From here on UpdateTexture and DestroyTexture refuse this texture, so a caller holding its
    // handle cannot free it under the target.
    impl_->textures.at(texture.id).ownedByTarget = true;
    rendering::Framebuffers f;
    f.texture = texture;
    if (!impl_->BuildFramebuffers(f, size, impl_->TextureId(texture))) {
        impl_->DeleteFramebuffers(f);
        // The mark has to go first: DestroyTexture ignores a texture that belongs to a target, and
        // this one would stay behind.
        impl_->textures.at(texture.id).ownedByTarget = false;
        DestroyTexture(texture);
        return {};
    }
    std::uint32_t id = impl_->NewId();
    impl_->targets.emplace(id, f);
    return RenderTargetHandle{id};
}

TextureHandle Renderer::RenderTargetTexture(RenderTargetHandle target) const {
    auto it = impl_->targets.find(target.id);
    return it == impl_->targets.end() ? TextureHandle{} : it->second.texture;
}

// Deletes the texture directly, because DestroyTexture refuses one that belongs to a target.
// Handles obtained from RenderTargetTexture stop resolving from here on.
void Renderer::DestroyRenderTarget(RenderTargetHandle target) {
    auto it = impl_->targets.find(target.id);
    if (it == impl_->targets.end()) return;
    impl_->DeleteFramebuffers(it->second);
    auto tex = impl_->textures.find(it->second.texture.id);
    if (tex != impl_->textures.end()) {
        impl_->coverageTextures.erase(tex->second.id);
        glDeleteTextures(1, &tex->second.id);
        impl_->textures.erase(tex);
    }
    impl_->targets.erase(it);
}

// Starts recording with empty lists and fresh counts. The camera must be known before any Draw
// call, because culling, sort distances and billboard corners are worked out as the calls arrive.
void Renderer::BeginFrame(const glm::mat4& view, const glm::mat4& projection, glm::vec3 cameraPosition,
                          const SceneLook& look, RenderTargetHandle target) {
    assert(!impl_->inFrame && "BeginFrame twice without EndFrame");
    impl_->ClearFrameLists();
    impl_->inFrame = true;
    impl_->frameTarget = target;
    impl_->view = view;
    impl_->projection = projection;
    impl_->cameraPosition = cameraPosition;
    // Planes taken from projection * view lie in world space, where DrawMesh places its spheres.
    impl_->frustum = rendering::FrustumPlanes(projection * view);
    impl_->look = look;
    impl_->stats = {};
}

// Culling comes before the material lookup, so an unknown material is reported only for a copy
// that is in view.
void Renderer::DrawMesh(MeshHandle mesh, MaterialHandle material, const glm::mat4& model) {
    assert(impl_->inFrame && "DrawMesh outside BeginFrame/EndFrame");
    auto gpuMesh = impl_->meshes.find(mesh.id);
    if (gpuMesh == impl_->meshes.end()) {
        impl_->Report('M', mesh.id, "DrawMesh with unknown mesh " + std::to_string(mesh.id) + ": skipped");
        return;
    }
    // A copy wholly out of view costs the driver its vertices and triangles all the same: not sent.
    const glm::vec3 centre = glm::vec3(model * glm::vec4(gpuMesh->second.boundsCentre, 1.0f));
    // The longest column of the matrix is the largest stretch along an axis. A mesh scaled by 1, 3
    // and 1 gets three times its radius, so the sphere still holds it.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    if (rendering::OutsideFrustum(impl_->frustum, centre, gpuMesh->second.boundsRadius * scale)) {
        impl_->stats.culledMeshes += 1;
        return;
    }
    auto mat = impl_->materials.find(material.id);
    if (mat == impl_->materials.end()) {
        impl_->Report('m', material.id,
                      "DrawMesh with unknown material " + std::to_string(material.id) + ": skipped");
        return;
    }
    // The fourth column is the copy's position. The squared distance gives the same order as the
    // distance itself and needs no root.
    glm::vec3 d = glm::vec3(model[3]) - impl_->cameraPosition;
    if (mat->second.desc.blend == MaterialDesc::Blend::Transparent) {
        impl_->transparent.push_back({mesh.id, material.id, model, glm::dot(d, d)});
    } else {
        impl_->opaque.push_back({mesh.id, material.id, model, glm::dot(d, d)});
    }
}

void Renderer::DrawBlobShadow(glm::vec3 point, float radius, float strength, float groundHeight) {
    assert(impl_->inFrame && "DrawBlobShadow outside BeginFrame/EndFrame");
    float height = point.y - groundHeight;
    // A caster may dip below the ground by 5% of its radius and keep its shadow; the clamp below
    // then treats it as standing on the ground. Refusing radius 0 here also keeps it out of the
    // division.
    if (height < -0.05f * radius || radius <= 0.0f) return;  // under the ground: nothing to shade
    // The disc tightens and fades as the caster rises, and is gone at six radii up.
    float lift = std::clamp(height / (6.0f * radius), 0.0f, 1.0f);
    // For radius 1 and a caster 3 above the ground, lift is 0.5, the disc shrinks to 0.825 and the
    // strength is halved.
    float r = radius * (1.0f - 0.35f * lift);
    float a = std::clamp(strength, 0.0f, 1.0f) * (1.0f - lift);
    if (a <= 0.0f) return;
    // These five floats must keep the order and count that Create describes to blob attributes 1
    // and 2.
    impl_->blobs.insert(impl_->blobs.end(), {point.x, groundHeight, point.z, r, a});
}

// Turns each billboard into four world-space vertices facing the camera and adds one batch for the
// whole call. It reads the view given to BeginFrame, so the corners hold for this frame only.
void Renderer::DrawBillboards(const std::vector<Billboard>& billboards, TextureHandle texture,
                              SpriteBlend blend) {
    assert(impl_->inFrame && "DrawBillboards outside BeginFrame/EndFrame");
    if (billboards.empty()) return;
    Impl& m = *impl_;
    // The camera's right and up in the world are the first two rows of the view's rotation.
    glm::vec3 right(m.view[0][0], m.view[1][0], m.view[2][0]);
    glm::vec3 up(m.view[0][1], m.view[1][1], m.view[2][1]);
    // The caller's list is const, so pointers to its records are sorted instead of the records
    // themselves.
    std::vector<const Billboard*> order;
    order.reserve(billboards.size());
    for (const Billboard& b : billboards) order.push_back(&b);
    // Alpha blending depends on the order, so the farthest go first. Additive light sums to the
    // same result in any order and skips the sort. Only billboards of the same call are ordered
    // among themselves.
    if (blend == SpriteBlend::Alpha) {
        auto dist = [&](const Billboard* b) {
            glm::vec3 d = b->position - m.cameraPosition;
            return glm::dot(d, d);
        };
        // A stable sort leaves billboards at equal distances in the caller's order, so they do not
        // swap places from one frame to the next.
        std::stable_sort(order.begin(), order.end(),
                         [&](const Billboard* a, const Billboard* b) { return dist(a) > dist(b); });
    }
    // Counts quads, not vertices: with 12 vertices already stored, this batch starts at quad 3.
    int first = static_cast<int>(m.spriteVertices.size() / 4);
    // Corner i and uv i belong together: the list starts at the top left and goes clockwise, and v
    // grows downwards from the top edge.
    const glm::vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Billboard* b : order) {
        const float half = b->size * 0.5f;
        // The stretch as seen: its part in the camera's plane sets the long axis and the extra length.
        const glm::vec2 seen(glm::dot(b->stretch, right), glm::dot(b->stretch, up));
        const float seenLength = glm::length(seen);
        // A stretch pointing straight at the camera has almost no length in its plane. It is drawn
        // as a plain billboard, which also avoids dividing by nearly zero.
        if (seenLength > 1e-5f) {
            const glm::vec2 along = seen / seenLength;
            // For a stretch straight up the screen, axisY is the camera's up and axisX its right,
            // the same frame as an unrotated billboard. The rotation field is not used on this
            // path.
            const glm::vec3 axisY = right * along.x + up * along.y;
            const glm::vec3 axisX = right * along.y - up * along.x;
            // Size 1 with a seen stretch of 0.5 gives a half length of 0.5 + 0.25 = 0.75: a quad 1
            // wide and 1.5 long, centred on the position.
            const float halfLength = half + seenLength * 0.5f;
            for (int i = 0; i < 4; ++i) {
                const glm::vec3 corner = axisX * (corners[i].x * half) + axisY * (corners[i].y * halfLength);
                m.spriteVertices.push_back({b->position + corner, uvs[i], b->colour});
            }
            continue;
        }
        float a = glm::radians(b->rotation);
        float c = std::cos(a), sn = std::sin(a);
        for (int i = 0; i < 4; ++i) {
            // Rotates the corner anticlockwise as seen on screen: at 90 degrees the top left
            // corner (-1, 1) goes to (-1, -1), the bottom left.
            glm::vec2 k(corners[i].x * c - corners[i].y * sn, corners[i].x * sn + corners[i].y * c);
            m.spriteVertices.push_back({b->position + (right * k.x + up * k.y) * half, uvs[i], b->colour});
        }
    }
    // The handle is turned into a GL name now, not in EndFrame, so the texture has to exist when
    // this is called and stay until the frame has ended.
    m.spriteBatches.push_back(
        {m.TextureId(texture), blend == SpriteBlend::Additive, first, static_cast<int>(order.size())});
}

void Renderer::DrawUIQuad(const UIQuad& quad) {
    impl_->AddUiQuad(quad);
}

void Renderer::DrawUIQuad(const UIQuadCorners& quad) {
    impl_->AddUiQuad(quad, 0);
}

void Renderer::EndFrame() {
    impl_->FinishFrame();
}

namespace {

// GL reads rows bottom-up; a PixelBuffer's first row is the top of the picture.
void FlipReadRows(PixelBuffer& out) {
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside inwards. With 5 rows it swaps 0 with 4 and 1 with 3, and the
    // middle one stays.
    for (int y = 0; y < out.height / 2; ++y) {
        std::uint8_t* a = &out.rgba[y * row];
        std::uint8_t* b = &out.rgba[(out.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace

// Returns the picture top row first, whichever buffer it comes from. The result is empty for an
// unknown target, before any framebuffer exists, or when the resolve buffer cannot be built.
PixelBuffer Renderer::ReadPixels(RenderTargetHandle target) const {
    const rendering::Framebuffers* fb = &impl_->main;
    if (target.IsValid()) {
        auto it = impl_->targets.find(target.id);
        if (it == impl_->targets.end()) return {};
        fb = &it->second;
    }
    PixelBuffer out;
    if (fb == &impl_->main && impl_->drawIntoWindow) return ReadWindowPixels();
    if (!fb->msaaFbo) return out;
    // A target's texture already holds the picture top row first; the window's frame is bottom-up and,
    // when multisampled, resolved here (the samples stay until the next frame clears them).
    const bool fromTexture = fb->textureFbo != 0;
    GLuint source = fb->textureFbo;
    if (!fromTexture) {
        source = fb->msaaFbo;
        // glReadPixels cannot read a multisampled framebuffer, so the samples are blitted into a
        // plain one first. That buffer is made at the first read-back and used again by later
        // ones. Without multisampling the drawn framebuffer is read directly.
        if (impl_->samples > 0) {
            rendering::Framebuffers& main = impl_->main;
            if (!main.resolveFbo && !impl_->BuildResolve(main, impl_->windowColourFormat)) return out;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, main.msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, main.resolveFbo);
            glBlitFramebuffer(0, 0, main.size.x, main.size.y, 0, 0, main.size.x, main.size.y,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            source = main.resolveFbo;
        }
    }
    out.width = fb->size.x;
    out.height = fb->size.y;
    // The cast comes first so that the whole product is computed in size_t rather than in int.
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!fromTexture) FlipReadRows(out);
    return out;
}

// Reads the window's back buffer, whose contents are undefined after a swap, so the call belongs
// between EndFrame and the swap. Before the first Resize the size is zero and the result is empty.
PixelBuffer Renderer::ReadWindowPixels() const {
    PixelBuffer out;
    const glm::ivec2 size = impl_->main.size;
    if (size.x <= 0 || size.y <= 0) return out;
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    FlipReadRows(out);
    return out;
}

bool Renderer::ResolvesIntoWindow() const {
    return impl_->resolveIntoWindow;
}

bool Renderer::DrawsIntoWindow() const {
    return impl_->drawIntoWindow;
}

bool Renderer::SaveScreenshotPng(const std::string& path) const {
    PixelBuffer pixels = ReadPixels();
    if (pixels.IsEmpty()) {
        Debug::LogError("Renderer: no frame to save as " + path);
        return false;
    }
    // ReadPixels delivers the top row first, as PNG stores it. The last argument is the length of
    // a row in bytes, four for each pixel.
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        Debug::LogError("Renderer: could not write screenshot " + path);
        return false;
    }
    Debug::Log("Renderer: screenshot saved to " + path);
    return true;
}

// Returns true while passes remain. The fifth pass already returns false, so a caller that stops
// on false needs no extra call; later calls return at once.
bool Renderer::WarmUpStep() {
    Impl& m = *impl_;
    if (m.inFrame) return true;  // not inside a frame: try again between frames
    // One state combination a frame, so no frame takes more than one build: transparent meshes, alpha
    // and additive billboards, then a UI image from a small mipmapped picture with power-of-two sides (the
    // joystick's ring and disc, first drawn at the first touch in play): the driver samples those by
    // another path than the odd-sized UI atlas and builds it apart. What the first frame of a level draws
    // anyway (opaque meshes, the sky, blob shadows, UI atlas images and text) needs no warming, and render
    // targets (model icons) are drawn in menus, where a slow first frame is not seen in play.
    constexpr int kPasses = 5;
    if (m.warmUpPass >= kPasses) return false;
    // The counter moves on before anything is drawn, so each pass is tried once whatever its
    // outcome.
    const int pass = m.warmUpPass++;
    const FrameStats keptStats = m.lastStats;
    const glm::ivec2 tiny(8, 8);
    // The box at the origin has to be inside this view: DrawMesh would cull it otherwise, and the
    // pass would draw nothing.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, -4), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 50.0f);
    SceneLook look;

    // A mipmapped colour picture, as particles and the sprite atlas are.
    std::uint8_t rgba[16 * 16 * 4];
    std::fill(std::begin(rgba), std::end(rgba), std::uint8_t{200});
    TextureOptions mips;
    mips.mipmaps = true;
    const TextureHandle colour = CreateTexture(16, 16, rgba, TextureFormat::Rgba8, mips);
    const MeshHandle box = CreateMesh(MeshBuilder::Box({1, 1, 1}));

    {
        // Into a tiny frame of exactly what the real frames draw into: the window's own back buffer when
        // frames go straight there (a corner of it; the frame after this call clears and covers it), else
        // a framebuffer of the window's format and samples, shown in the window's corner.
        rendering::Framebuffers small;
        if (m.drawIntoWindow) {
            small.size = tiny;
        } else {
            m.BuildFramebuffers(small, tiny, 0, true);
        }
        // A frame without a target goes to main, so the tiny buffers take its place for one frame.
        // They are swapped back before the deletion below, which must hit the tiny ones and not
        // the window's.
        std::swap(m.main, small);
        const glm::vec2 screen = m.screen;
        // The UI quad is laid out in screen units, so the screen has to shrink with the buffers;
        // the real size is put back afterwards.
        m.screen = glm::vec2(tiny);
        BeginFrame(view, projection, glm::vec3(0, 1, -4), look);
        if (pass <= 1) {
            // Of the game's own two mesh programs (a picture on a mesh is rare and waits for its first use).
            MaterialDesc d;
            d.blend = MaterialDesc::Blend::Transparent;
            d.shading = pass == 0 ? MaterialDesc::Shading::Flat : MaterialDesc::Shading::Smooth;
            const MaterialHandle glass = CreateMaterial(d);
            DrawMesh(box, glass, glm::mat4(1.0f));
            // The frame must end before the material is destroyed, since the recorded draw holds
            // only its id.
            EndFrame();
            DestroyMaterial(glass);
        } else if (pass == 4) {
            UIQuad q;
            q.rect = {0.0f, 0.0f, 4.0f, 4.0f};
            q.texture = colour;
            DrawUIQuad(q);
            EndFrame();
        } else {
            std::vector<Billboard> sprites(2);
            sprites[0].position = glm::vec3(0, 0.5f, 0);
            sprites[0].size = 1.0f;
            sprites[1] = sprites[0];
            // The first sprite goes through the rotated path of DrawBillboards and this one
            // through the stretched path.
            sprites[1].stretch = glm::vec3(0.5f, 0, 0);
            DrawBillboards(sprites, colour, pass == 2 ? SpriteBlend::Alpha : SpriteBlend::Additive);
            EndFrame();
        }
        std::swap(m.main, small);
        if (!m.drawIntoWindow) m.DeleteFramebuffers(small);
        m.screen = screen;
    }
    DestroyMesh(box);
    DestroyTexture(colour);
    // The tiny frame overwrote the last frame's counts; putting them back keeps it out of
    // LastFrameStats.
    m.lastStats = keptStats;
    return m.warmUpPass < kPasses;
}

Renderer::FrameStats Renderer::LastFrameStats() const {
    return impl_->lastStats;
}

// Blocks until the GPU has completed everything issued so far, so it stalls a running frame loop.
void Renderer::Finish() {
    glFinish();
}

// Pushes queued commands on to the driver and returns without waiting for them to complete.
void Renderer::Flush() {
    glFlush();
}

}  // namespace eng
