/*
 * Owns the renderer's OpenGL objects and the helpers that build them: shader programs, mip levels,
 * framebuffers and vertex attribute setup. Programs are built lazily: the first request for a mesh
 * kind goes through the program cache, and the result, success or failure, is remembered.
 * Framebuffers are rebuilt in place, old objects deleted first, so the same record can follow a
 * changing size. Object name 0 means "none" throughout, which lets cleanup run over things that
 * were never created. Everything here needs the GL context current, the destructor included.
 */
#include "platform/render/RenderResources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/ProgramCache.h"

namespace eng::rendering {

// On success the caller owns the returned shader; on failure nothing is left behind, the result is
// 0 and `error` holds the driver's log, cut to fit the buffer. `error` is not touched on success.
GLuint CompileStage(GLenum type, const std::string& source, std::string_view name, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string("Renderer: ") + std::string(name) +
                (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader failed: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles the vertex stage first and stops at the first failure, so `error` describes a single
// stage or the link. Each exit frees what was made before it; only a linked program reaches the
// caller, who then owns it.
GLuint BuildProgram(const ShaderLibrary::Program& p, ShaderLibrary::Target target, std::string& error,
                    bool retrievable) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, ShaderLibrary::Source(p, ShaderLibrary::Stage::Vertex, target),
                             p.name, error);
    if (!vs) return 0;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER,
                             ShaderLibrary::Source(p, ShaderLibrary::Stage::Fragment, target), p.name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint takes effect at the next link, so it has to be set before glLinkProgram for the
    // binary to be fetched afterwards.
    if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // Detached, the stages are freed now: an attached shader only deleted keeps its compiled form (6 MB
    // over our programs on Mesa) for as long as the program lives.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The link result belongs to the program, so it can still be read after the stages are gone.
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("Renderer: ") + std::string(p.name) + " program failed to link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Uploads the smaller levels of a mipmapped texture, box-filtered on the CPU from level 0. The driver's
// glGenerateMipmap costs llvmpipe 100+ ms on a UI atlas (it builds and runs a shader per level); this
// takes a few. `replace`: the levels exist already (an update), so only their pixels are written.
void UploadMips(int width, int height, int channels, const std::uint8_t* pixels, GLenum internalFormat,
                GLenum format, bool replace) {
    // Works on the texture bound to GL_TEXTURE_2D and writes from level 1 up; level 0 is only
    // read, from `pixels`. Rows are tightly packed, so the unpack alignment in force must allow
    // that. A 256x64 picture gives 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1: eight levels.
    std::vector<std::uint8_t> previous(pixels, pixels + static_cast<std::size_t>(width) * height * channels);
    std::vector<std::uint8_t> next;
    int w = width, h = height, level = 0;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * nh * channels, 0);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters once a side has shrunk to 1: at h = 1 both y0 and y1 are 0, so the
            // single row is counted twice and the divisor stays 4.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < channels; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<int>(
                            previous[(static_cast<std::size_t>(py) * w + px) * channels + c]);
                    };
                    // Adding 2 rounds to nearest: samples 0, 0, 0, 2 give 4 / 4 = 1, where plain
                    // truncation would give 0 and darken the picture a little more at every level.
                    next[(static_cast<std::size_t>(y) * nw + x) * channels + c] = static_cast<std::uint8_t>(
                        (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        }
        ++level;
        if (replace) {
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, nw, nh, format, GL_UNSIGNED_BYTE, next.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), nw, nh, 0, format,
                         GL_UNSIGNED_BYTE, next.data());
        }
        // Each level is filtered from the one just made; swapping reuses the two buffers instead
        // of copying.
        previous.swap(next);
        w = nw;
        h = nh;
    }
    // Caps sampling at the last level written. A 1x1 picture skips the loop and gets 0, its only
    // level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

// glGetError hands back one recorded error per call, so it is repeated until none is left; a later
// check then sees only errors raised after this point.
void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// glGetString returns null on failure, and a std::string must not be built from null.
std::string GlString(GLenum name) {
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s != nullptr ? s : "";
}

// The inverse transpose keeps normals perpendicular under uneven scale: a model scaled (2, 1, 1)
// yields (0.5, 1, 1). Results are not unit length.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    glm::mat3 m(model);
    float det = glm::determinant(m);
    // A zero scale has no inverse; its normals do not matter, so keep the matrix as it is.
    if (std::fabs(det) < 1e-12f) return m;
    return glm::transpose(glm::inverse(m));
}

RenderResources::~RenderResources() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : targets) DeleteFramebuffers(t);
    DeleteFramebuffers(main);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    // Names still 0 are ignored by the glDelete calls, so buffers that were never created need no
    // check.
    GLuint buffers[] = {instanceVbo, blobCornerVbo, blobInstanceVbo, uiVbo, uiEbo, spriteVbo};
    glDeleteBuffers(6, buffers);
    GLuint vaos[] = {emptyVao, blobVao, uiVao, spriteVao};
    glDeleteVertexArrays(4, vaos);
    glDeleteTextures(1, &whiteTexture);
    for (GLuint p : meshPrograms) glDeleteProgram(p);
    for (GLuint p : {skyProgram, blobProgram, spriteProgram, uiProgram, uiCoverageProgram})
        glDeleteProgram(p);
}

// Logs once per kind and id, so a problem met every frame does not flood the log. The kind sits
// above the 32 id bits, so equal ids of different kinds stay apart; a different message for the
// same pair is dropped too.
void RenderResources::Report(char kind, std::uint32_t id, const std::string& what) {
    std::uint64_t key = (static_cast<std::uint64_t>(kind) << 32) | id;
    if (reported.insert(key).second) Debug::LogError("Renderer: " + what);
}

// Zeroing the names makes a second call harmless. The texture behind textureFbo is not deleted
// here.
void RenderResources::DeleteFramebuffers(Framebuffers& f) {
    GLuint fbos[] = {f.msaaFbo, f.resolveFbo, f.textureFbo};
    glDeleteFramebuffers(3, fbos);
    GLuint rbs[] = {f.msaaColour, f.msaaDepth, f.resolveColour};
    glDeleteRenderbuffers(3, rbs);
    f.msaaFbo = f.resolveFbo = f.textureFbo = f.msaaColour = f.msaaDepth = f.resolveColour = 0;
}

// The plain buffer a multisampled picture resolves into before it is read.
// Its format is the multisampled one's: ES resolves only between identical formats.
bool RenderResources::BuildResolve(Framebuffers& f, GLenum format) {
    // Reads f.size, which must be set before the call. Colour only: no depth is attached.
    glGenRenderbuffers(1, &f.resolveColour);
    glBindRenderbuffer(GL_RENDERBUFFER, f.resolveColour);
    glRenderbufferStorage(GL_RENDERBUFFER, format, f.size.x, f.size.y);
    glGenFramebuffers(1, &f.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f.resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.resolveColour);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// `window`: the frame shown in the window, drawn in the window's own colour format so that one blit
// can resolve it straight into the window (ES allows a multisample resolve only between identical
// formats).
bool RenderResources::BuildFramebuffers(Framebuffers& f, glm::ivec2 size, GLuint texture, bool window) {
    // Frees the previous set first, so a resize can call this on a record already in use.
    DeleteFramebuffers(f);
    f.size = size;
    if (size.x <= 0 || size.y <= 0) return true;  // minimised: nothing to draw into
    glGenRenderbuffers(1, &f.msaaColour);
    glBindRenderbuffer(GL_RENDERBUFFER, f.msaaColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, window ? windowColourFormat : GL_RGBA8, size.x,
                                     size.y);
    glGenRenderbuffers(1, &f.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, f.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &f.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.msaaColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.msaaDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A target's multisampled picture resolves before its flipped copy into the texture (a resolve
    // cannot flip); a single-sampled one is copied straight.
    if (texture && samples > 0) ok = BuildResolve(f) && ok;

    // The caller's texture becomes the colour attachment at level 0; it must already have storage,
    // or the completeness check fails.
    if (texture) {
        glGenFramebuffers(1, &f.textureFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, f.textureFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Debug::LogError("Renderer: framebuffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                        " is incomplete");
    }
    return ok;
}

// Unknown handles, "none" included, give 0.
GLuint RenderResources::TextureId(TextureHandle t) const {
    auto it = textures.find(t.id);
    return it == textures.end() ? 0 : it->second.id;
}

// Points the bound vertex array at a batch starting at `firstInstance`, by byte offset rather than
// by a base instance in the draw. Locations 3 to 6 take floats 0 to 15 and 7 to 9 take floats 16
// to 24 of each instance; location 8, for example, starts at float 19, byte 76. Call it again
// whenever the batch start changes.
void RenderResources::SetInstanceAttributes(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = firstInstance * stride;
    for (int c = 0; c < 4; ++c) {
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
    }
    for (int c = 0; c < 3; ++c) {
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + (16 + c * 3) * sizeof(float)));
    }
}

const char* RenderResources::MeshProgramName(MeshKind kind) {
    switch (kind) {
        case kFlatMesh:
            return "mesh_flat";
        case kSmoothMesh:
            return "mesh_smooth";
        default:
            return "mesh";
    }
}

// A texture or double-sidedness outranks shading: a smooth textured material still gets the
// general program.
RenderResources::MeshKind RenderResources::MeshKindOf(const MaterialDesc& d) {
    if (d.texture.IsValid() || d.doubleSided) return kGeneralMesh;
    return d.shading == MaterialDesc::Shading::Smooth ? kSmoothMesh : kFlatMesh;
}

GLuint RenderResources::MeshProgram(MeshKind kind) {
    // A failed build is remembered as well, so it is neither retried nor logged on each call; the
    // caller gets 0 again.
    if (meshPrograms[kind] != 0 || meshProgramFailed[kind]) return meshPrograms[kind];
    std::string error;
    const GLuint p = programCache->Build(ShaderLibrary::Get(MeshProgramName(kind)), shaderTarget, error);
    if (p == 0) {
        meshProgramFailed[kind] = true;
        Debug::LogError(error);
        return 0;
    }
    // A uniform the program lacks gets location -1, which glUniform calls ignore, so one set of
    // fields serves all kinds. The list below must follow the order of those fields.
    auto loc = [p](const char* n) { return glGetUniformLocation(p, n); };
    meshUniforms[kind] = {
        loc("uViewProjection"), loc("uTexture"),        loc("uColour"),     loc("uEmission"),
        loc("uUnlit"),          loc("uFlat"),           loc("uOpaque"),     loc("uGrayscale"),
        loc("uToLight"),        loc("uLightColour"),    loc("uAmbientSky"), loc("uAmbientGround"),
        loc("uWrap"),           loc("uCameraPosition"), loc("uFogColour"),  loc("uFogRange")};
    meshPrograms[kind] = p;
    return p;
}

}  // namespace eng::rendering
