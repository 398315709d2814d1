#include "platform/render/Renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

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

// The one place stb_image_write's implementation is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/base/Log.h"
#include "platform/render/ShaderLibrary.h"

namespace eng {
namespace {

constexpr const char* kGrayscaleParameter = "_GrayscaleAmount";
constexpr int kInstanceFloats = 16 + 9;  // model matrix + normal matrix
constexpr int kBlobFloats = 5;           // disc centre x, ground y, centre z, radius; strength

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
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

struct DrawItem {
    std::uint32_t mesh;
    std::uint32_t material;
    glm::mat4 model;
    float sortKey;  // transparent: squared distance from the camera
};

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    float grayscale;
    float edge;  // distance-field threshold of a text quad; negative for images
};

struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

struct SpriteBatch {
    GLuint texture;
    bool additive;
    int firstQuad;
    int quadCount;
};

struct UiBatch {
    GLuint texture;
    std::optional<Renderer::UIRect> clip;
    int firstQuad;
    int quadCount;
};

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

GLuint BuildProgram(const ShaderLibrary::Program& p, ShaderLibrary::Target target, std::string& error) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER,
                             ShaderLibrary::Compose(p.vertexBody, ShaderLibrary::Stage::Vertex, target),
                             p.name, error);
    if (!vs) return 0;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER,
                             ShaderLibrary::Compose(p.fragmentBody, ShaderLibrary::Stage::Fragment, target),
                             p.name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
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
    std::vector<std::uint8_t> previous(pixels, pixels + static_cast<std::size_t>(width) * height * channels);
    std::vector<std::uint8_t> next;
    int w = width, h = height, level = 0;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * nh * channels, 0);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < channels; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<int>(
                            previous[(static_cast<std::size_t>(py) * w + px) * channels + c]);
                    };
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
        previous.swap(next);
        w = nw;
        h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
    glm::mat3 m(model);
    float det = glm::determinant(m);
    // A zero scale has no inverse; its normals do not matter, so keep the matrix as it is.
    if (std::fabs(det) < 1e-12f) return m;
    return glm::transpose(glm::inverse(m));
}

}  // namespace

struct Renderer::Impl {
    bool gles = false;
    int samples = 4;
    GLenum windowColourFormat = GL_RGBA8;
    bool resolveIntoWindow = true;  // cleared if the driver refuses the one-blit resolve into the window
    int warmUpPass = 0;             // the next WarmUpStep group
    glm::ivec2 drawable{0};
    glm::vec2 screen{0.0f};

    GLuint meshProgram = 0, skyProgram = 0, blobProgram = 0, spriteProgram = 0, uiProgram = 0;
    struct {
        GLint viewProjection, texture, colour, emission, unlit, flat, opaque, grayscale, toLight, lightColour,
            ambientSky, ambientGround, wrap, cameraPosition, fogColour, fogRange;
    } mu{};
    struct {
        GLint inverseViewProjection, cameraPosition, top, horizon, bottom, sharpness;
    } su{};
    struct {
        GLint viewProjection, shadowColour, cameraPosition, fogColour, fogRange;
    } bu{};
    struct {
        GLint viewProjection, texture, useTexture, additive, cameraPosition, fogColour, fogRange;
    } pu{};
    struct {
        GLint screenSize, texture;
    } uu{};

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

    // The frame being recorded.
    bool inFrame = false;
    RenderTargetHandle frameTarget;
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    SceneLook look;
    std::vector<DrawItem> opaque, transparent;
    std::vector<float> blobs;
    std::vector<SpriteVertex> spriteVertices;
    std::vector<SpriteBatch> spriteBatches;
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;
    std::vector<float> instanceData;
    FrameStats stats, lastStats;

    ~Impl() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (auto& [id, t] : targets) DeleteFramebuffers(t);
        DeleteFramebuffers(main);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        GLuint buffers[] = {instanceVbo, blobCornerVbo, blobInstanceVbo, uiVbo, uiEbo, spriteVbo};
        glDeleteBuffers(6, buffers);
        GLuint vaos[] = {emptyVao, blobVao, uiVao, spriteVao};
        glDeleteVertexArrays(4, vaos);
        glDeleteTextures(1, &whiteTexture);
        for (GLuint p : {meshProgram, skyProgram, blobProgram, spriteProgram, uiProgram}) glDeleteProgram(p);
    }

    std::uint32_t NewId() { return nextId++; }

    void Report(char kind, std::uint32_t id, const std::string& what) {
        std::uint64_t key = (static_cast<std::uint64_t>(kind) << 32) | id;
        if (reported.insert(key).second) Debug::LogError("Renderer: " + what);
    }

    void DeleteFramebuffers(Framebuffers& f) {
        GLuint fbos[] = {f.msaaFbo, f.resolveFbo, f.textureFbo};
        glDeleteFramebuffers(3, fbos);
        GLuint rbs[] = {f.msaaColour, f.msaaDepth, f.resolveColour};
        glDeleteRenderbuffers(3, rbs);
        f.msaaFbo = f.resolveFbo = f.textureFbo = f.msaaColour = f.msaaDepth = f.resolveColour = 0;
    }

    // The plain buffer a multisampled picture resolves into before it is read.
    // Its format is the multisampled one's: ES resolves only between identical formats.
    bool BuildResolve(Framebuffers& f, GLenum format = GL_RGBA8) {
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
    bool BuildFramebuffers(Framebuffers& f, glm::ivec2 size, GLuint texture, bool window = false) {
        DeleteFramebuffers(f);
        f.size = size;
        if (size.x <= 0 || size.y <= 0) return true;  // minimised: nothing to draw into
        glGenRenderbuffers(1, &f.msaaColour);
        glBindRenderbuffer(GL_RENDERBUFFER, f.msaaColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, window ? windowColourFormat : GL_RGBA8,
                                         size.x, size.y);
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

        if (texture) {
            glGenFramebuffers(1, &f.textureFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, f.textureFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Debug::LogError("Renderer: framebuffer of " + std::to_string(size.x) + "x" +
                            std::to_string(size.y) + " is incomplete");
        }
        return ok;
    }

    GLuint TextureId(TextureHandle t) const {
        auto it = textures.find(t.id);
        return it == textures.end() ? 0 : it->second.id;
    }

    void SetInstanceAttributes(std::size_t firstInstance) {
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

    void ApplyMaterial(const MaterialRecord& m) {
        const MaterialDesc& d = m.desc;
        glUniform4fv(mu.colour, 1, glm::value_ptr(d.colour));
        glUniform3fv(mu.emission, 1, glm::value_ptr(d.emission));
        glUniform1f(mu.unlit, d.unlit ? 1.0f : 0.0f);
        glUniform1f(mu.flat, d.shading == MaterialDesc::Shading::Flat ? 1.0f : 0.0f);
        glUniform1f(mu.opaque, d.blend == MaterialDesc::Blend::Opaque ? 1.0f : 0.0f);
        glUniform1f(mu.grayscale, m.Float(kGrayscaleParameter, 0.0f));
        GLuint tex = TextureId(d.texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
        if (d.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
    }

    // Draws items in order, one instanced call per run of equal mesh and material.
    void DrawItems(const std::vector<DrawItem>& items) {
        if (items.empty()) return;
        instanceData.resize(items.size() * kInstanceFloats);
        for (std::size_t i = 0; i < items.size(); ++i) {
            float* dst = &instanceData[i * kInstanceFloats];
            std::memcpy(dst, glm::value_ptr(items[i].model), 16 * sizeof(float));
            glm::mat3 n = NormalMatrix(items[i].model);
            std::memcpy(dst + 16, glm::value_ptr(n), 9 * sizeof(float));
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Orphan and refill: the driver hands a fresh buffer instead of waiting on last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                        instanceData.data());
        std::uint32_t currentMaterial = 0;
        std::size_t i = 0;
        while (i < items.size()) {
            std::size_t j = i + 1;
            while (j < items.size() && items[j].mesh == items[i].mesh &&
                   items[j].material == items[i].material)
                ++j;
            // Destroyed after it was queued this frame (an object torn down mid-frame): skip, do not crash.
            auto meshIt = meshes.find(items[i].mesh);
            auto materialIt = materials.find(items[i].material);
            if (meshIt == meshes.end() || materialIt == materials.end()) {
                i = j;
                continue;
            }
            const GpuMesh& mesh = meshIt->second;
            if (items[i].material != currentMaterial) {
                ApplyMaterial(materialIt->second);
                currentMaterial = items[i].material;
            }
            glBindVertexArray(mesh.vao);
            SetInstanceAttributes(i);
            auto count = static_cast<GLsizei>(j - i);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
            stats.drawCalls += 1;
            stats.meshInstances += count;
            stats.triangles += count * mesh.indexCount / 3;
            i = j;
        }
        glBindVertexArray(0);
    }

    void SetSceneUniforms(GLint toLightLoc, GLint cameraLoc, GLint fogColourLoc, GLint fogRangeLoc) {
        if (toLightLoc >= 0) {
            glm::vec3 d = look.light.direction;
            glm::vec3 toLight = glm::length(d) > 1e-6f ? -glm::normalize(d) : glm::vec3(0, 1, 0);
            glUniform3fv(toLightLoc, 1, glm::value_ptr(toLight));
        }
        glUniform3fv(cameraLoc, 1, glm::value_ptr(cameraPosition));
        glm::vec4 fog(look.fog.colour, look.fog.enabled ? 1.0f : 0.0f);
        glUniform4fv(fogColourLoc, 1, glm::value_ptr(fog));
        glUniform2f(fogRangeLoc, look.fog.startDistance, look.fog.endDistance);
    }

    void DrawSky(const glm::mat4& viewProjection) {
        glUseProgram(skyProgram);
        glm::mat4 inv = glm::inverse(viewProjection);
        glUniformMatrix4fv(su.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(su.cameraPosition, 1, glm::value_ptr(cameraPosition));
        glUniform3fv(su.top, 1, glm::value_ptr(look.sky.top));
        glUniform3fv(su.horizon, 1, glm::value_ptr(look.sky.horizon));
        glUniform3fv(su.bottom, 1, glm::value_ptr(look.sky.bottom));
        glUniform1f(su.sharpness, std::max(look.sky.sharpness, 0.01f));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls += 1;
    }

    void DrawBlobs(const glm::mat4& viewProjection) {
        if (blobs.empty()) return;
        glUseProgram(blobProgram);
        glUniformMatrix4fv(bu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(bu.shadowColour, 1, glm::value_ptr(look.light.shadowColour));
        SetSceneUniforms(-1, bu.cameraPosition, bu.fogColour, bu.fogRange);
        glBindBuffer(GL_ARRAY_BUFFER, blobInstanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(float)), blobs.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(blobVao);
        // Pulled towards the camera so the discs win against the ground they lie on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs.size() / kBlobFloats));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        stats.drawCalls += 1;
        stats.blobShadows = static_cast<int>(blobs.size() / kBlobFloats);
    }

    void EnsureUiIndices(int quads) {
        if (quads <= uiIndexQuads) return;
        int capacity = std::max(quads, std::max(256, uiIndexQuads * 2));
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(capacity) * 6);
        for (int q = 0; q < capacity; ++q) {
            auto b = static_cast<std::uint32_t>(q * 4);
            // Corners run around the quad (top-left, top-right, bottom-right, bottom-left): a fan of two.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        uiIndexQuads = capacity;
    }

    void DrawUi(glm::ivec2 pixels, glm::vec2 units) {
        if (uiBatches.empty()) return;
        EnsureUiIndices(static_cast<int>(uiVertices.size() / 4));
        glUseProgram(uiProgram);
        glUniform2f(uu.screenSize, units.x, units.y);
        glUniform1i(uu.texture, 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                        uiVertices.data());
        glActiveTexture(GL_TEXTURE0);
        glm::vec2 scale(units.x > 0 ? pixels.x / units.x : 1.0f, units.y > 0 ? pixels.y / units.y : 1.0f);
        for (const UiBatch& b : uiBatches) {
            if (b.clip) {
                // Scissor boxes are in pixels from the bottom-left.
                int x0 = static_cast<int>(std::floor(b.clip->x * scale.x));
                int x1 = static_cast<int>(std::ceil((b.clip->x + b.clip->width) * scale.x));
                int y0 = static_cast<int>(std::floor(b.clip->y * scale.y));
                int y1 = static_cast<int>(std::ceil((b.clip->y + b.clip->height) * scale.y));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, pixels.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : whiteTexture);
            glDrawElements(GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstQuad) * 6 *
                                                         sizeof(std::uint32_t)));
            stats.drawCalls += 1;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        stats.uiQuads = static_cast<int>(uiVertices.size() / 4);
    }

    void DrawSprites(const glm::mat4& viewProjection) {
        if (spriteBatches.empty()) return;
        EnsureUiIndices(static_cast<int>(spriteVertices.size() / 4));
        glUseProgram(spriteProgram);
        glUniformMatrix4fv(pu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(pu.texture, 0);
        SetSceneUniforms(-1, pu.cameraPosition, pu.fogColour, pu.fogRange);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const auto bytes = static_cast<GLsizeiptr>(spriteVertices.size() * sizeof(SpriteVertex));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, spriteVertices.data());
        glActiveTexture(GL_TEXTURE0);
        for (const SpriteBatch& b : spriteBatches) {
            glUniform1f(pu.useTexture, b.texture ? 1.0f : 0.0f);
            glUniform1f(pu.additive, b.additive ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : whiteTexture);
            if (b.additive) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glDrawElements(GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstQuad) * 6 *
                                                         sizeof(std::uint32_t)));
            stats.drawCalls += 1;
        }
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(0);
        stats.sprites = static_cast<int>(spriteVertices.size() / 4);
    }

    // Queues one UI quad, joining the previous batch when texture and clip agree (order is kept either way).
    void AddUiQuad(const UIQuadCorners& q, GLuint fallbackTexture) {
        assert(inFrame && "DrawUIQuad outside BeginFrame/EndFrame");
        if (q.clip && (q.clip->width <= 0.0f || q.clip->height <= 0.0f)) return;  // clipped away entirely
        GLuint texture = TextureId(q.texture);
        if (!texture) texture = fallbackTexture;
        const bool text = q.mode == Renderer::UIQuadMode::Text;
        if (text && !texture) return;  // a glyph without its atlas has nothing to show
        const float grey = std::clamp(q.grayscaleAmount, 0.0f, 1.0f);
        const float edge = text ? std::clamp(q.edge, 0.0f, 1.0f) : -1.0f;
        const int index = static_cast<int>(uiVertices.size() / 4);
        for (int i = 0; i < 4; ++i) uiVertices.push_back({q.position[i], q.uv[i], q.colour, grey, edge});
        auto sameClip = [](const std::optional<UIRect>& a, const std::optional<UIRect>& b) {
            if (a.has_value() != b.has_value()) return false;
            return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
        };
        if (!uiBatches.empty() && uiBatches.back().texture == texture &&
            sameClip(uiBatches.back().clip, q.clip)) {
            uiBatches.back().quadCount += 1;
        } else {
            uiBatches.push_back({texture, q.clip, index, 1});
        }
    }

    // One blit from our frame into the window: a resolve when multisampled, a copy otherwise. Should a
    // driver refuse the resolve into the window, the frame resolves into our own buffer first from then on.
    void PresentToWindow(Framebuffers& f) {
        const glm::ivec2 size = f.size;
        GLuint from = f.msaaFbo;
        if (!resolveIntoWindow && samples > 0) {
            if (!f.resolveFbo) BuildResolve(f, windowColourFormat);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.resolveFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = f.resolveFbo;
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (resolveIntoWindow && samples > 0 && glGetError() == GL_INVALID_OPERATION) {
            Debug::LogError(
                "Renderer: the driver refuses to resolve into the window; resolving in two steps");
            resolveIntoWindow = false;
            PresentToWindow(f);
        }
    }

    void ClearFrameLists() {
        spriteVertices.clear();
        spriteBatches.clear();
        opaque.clear();
        transparent.clear();
        blobs.clear();
        uiVertices.clear();
        uiBatches.clear();
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(const Options& options) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Debug::LogError("Renderer: no current GL context");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->gles = std::strncmp(version, "OpenGL ES", 9) == 0;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    impl->samples = std::clamp(options.samples, 0, std::max(maxSamples, 0));
    // The window's colour format, so the multisampled frame can resolve into it in one blit.
    {
        GLint alphaBits = 8;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, impl->gles ? GL_BACK : GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        if (glGetError() != GL_NO_ERROR) alphaBits = 8;
        impl->windowColourFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
    }

    ShaderLibrary::Target target = impl->gles ? ShaderLibrary::Target::Es : ShaderLibrary::Target::Desktop;
    std::string error;
    impl->meshProgram = BuildProgram(ShaderLibrary::Get("mesh"), target, error);
    if (impl->meshProgram) impl->skyProgram = BuildProgram(ShaderLibrary::Get("sky"), target, error);
    if (impl->skyProgram) impl->blobProgram = BuildProgram(ShaderLibrary::Get("blob"), target, error);
    if (impl->blobProgram) impl->spriteProgram = BuildProgram(ShaderLibrary::Get("sprite"), target, error);
    if (impl->spriteProgram) impl->uiProgram = BuildProgram(ShaderLibrary::Get("ui"), target, error);
    if (!impl->uiProgram) {
        Debug::LogError(error);
        return nullptr;
    }
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    GLuint mp = impl->meshProgram;
    impl->mu = {loc(mp, "uViewProjection"), loc(mp, "uTexture"),        loc(mp, "uColour"),
                loc(mp, "uEmission"),       loc(mp, "uUnlit"),          loc(mp, "uFlat"),
                loc(mp, "uOpaque"),         loc(mp, "uGrayscale"),      loc(mp, "uToLight"),
                loc(mp, "uLightColour"),    loc(mp, "uAmbientSky"),     loc(mp, "uAmbientGround"),
                loc(mp, "uWrap"),           loc(mp, "uCameraPosition"), loc(mp, "uFogColour"),
                loc(mp, "uFogRange")};
    GLuint sp = impl->skyProgram;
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
    glBindBuffer(GL_ARRAY_BUFFER, impl->blobInstanceVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kBlobFloats * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, kBlobFloats * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &impl->uiVao);
    glBindVertexArray(impl->uiVao);
    glGenBuffers(1, &impl->uiVbo);
    glGenBuffers(1, &impl->uiEbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiEbo);
    const GLsizei uiStride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, grayscale)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, uiStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, edge)));

    // Sprites share the UI's quad index pattern (and its index buffer).
    glGenVertexArrays(1, &impl->spriteVao);
    glBindVertexArray(impl->spriteVao);
    glGenBuffers(1, &impl->spriteVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->spriteVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiEbo);
    const GLsizei spriteStride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, colour)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, impl->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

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

std::string Renderer::DeviceDescription() const {
    auto str = [](GLenum e) {
        const char* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

void Renderer::Resize(glm::ivec2 drawablePixels, glm::vec2 screenUnits) {
    impl_->screen = screenUnits;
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

MeshHandle Renderer::CreateMesh(const MeshData& data) {
    GpuMesh m;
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Per-instance matrices: the pointers into the shared instance buffer are set at each draw.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    impl_->SetInstanceAttributes(0);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    std::uint32_t id = impl_->NewId();
    impl_->meshes.emplace(id, m);
    return MeshHandle{id};
}

void Renderer::DestroyMesh(MeshHandle mesh) {
    auto it = impl_->meshes.find(mesh.id);
    if (it == impl_->meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    impl_->meshes.erase(it);
}

TextureHandle Renderer::CreateTexture(int width, int height, const std::uint8_t* pixels, TextureFormat format,
                                      TextureOptions options) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Renderer: texture of " + std::to_string(width) + "x" + std::to_string(height) +
                        " refused");
        return {};
    }
    GpuTexture t;
    t.size = {width, height};
    t.format = format;
    t.mipmaps = options.mipmaps;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Read as white with the stored coverage as alpha, so text tints like any sprite.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    GLint mag = options.nearest ? GL_NEAREST : GL_LINEAR;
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
            UploadMips(width, height, alpha ? 1 : 4, pixels, alpha ? GL_R8 : GL_RGBA8,
                       alpha ? GL_RED : GL_RGBA, false);
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);  // no pixels yet: allocates the levels
        }
    }
    std::uint32_t id = impl_->NewId();
    impl_->textures.emplace(id, t);
    return TextureHandle{id};
}

void Renderer::UpdateTexture(TextureHandle texture, const std::uint8_t* pixels) {
    auto it = impl_->textures.find(texture.id);
    if (it == impl_->textures.end() || it->second.ownedByTarget) {
        impl_->Report('t', texture.id,
                      "UpdateTexture on texture " + std::to_string(texture.id) +
                          " that does not exist or belongs to a render target");
        return;
    }
    const GpuTexture& t = it->second;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum fmt = t.format == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.size.x, t.size.y, fmt, GL_UNSIGNED_BYTE, pixels);
    if (t.mipmaps && pixels != nullptr) {
        const bool alpha = t.format == TextureFormat::Alpha8;
        UploadMips(t.size.x, t.size.y, alpha ? 1 : 4, pixels, alpha ? GL_R8 : GL_RGBA8, fmt, true);
    }
}

void Renderer::DestroyTexture(TextureHandle texture) {
    auto it = impl_->textures.find(texture.id);
    if (it == impl_->textures.end() || it->second.ownedByTarget) return;
    glDeleteTextures(1, &it->second.id);
    impl_->textures.erase(it);
}

glm::ivec2 Renderer::TextureSize(TextureHandle texture) const {
    auto it = impl_->textures.find(texture.id);
    return it == impl_->textures.end() ? glm::ivec2(0) : it->second.size;
}

MaterialHandle Renderer::CreateMaterial(const MaterialDesc& desc) {
    std::uint32_t id = impl_->NewId();
    impl_->materials.emplace(id, MaterialRecord{desc, {}});
    return MaterialHandle{id};
}

MaterialHandle Renderer::CloneMaterial(MaterialHandle material) {
    auto it = impl_->materials.find(material.id);
    if (it == impl_->materials.end()) {
        impl_->Report('m', material.id, "CloneMaterial of unknown material " + std::to_string(material.id));
        return {};
    }
    MaterialRecord copy = it->second;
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
    impl_->textures.at(texture.id).ownedByTarget = true;
    Framebuffers f;
    f.texture = texture;
    if (!impl_->BuildFramebuffers(f, size, impl_->TextureId(texture))) {
        impl_->DeleteFramebuffers(f);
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

void Renderer::DestroyRenderTarget(RenderTargetHandle target) {
    auto it = impl_->targets.find(target.id);
    if (it == impl_->targets.end()) return;
    impl_->DeleteFramebuffers(it->second);
    auto tex = impl_->textures.find(it->second.texture.id);
    if (tex != impl_->textures.end()) {
        glDeleteTextures(1, &tex->second.id);
        impl_->textures.erase(tex);
    }
    impl_->targets.erase(it);
}

void Renderer::BeginFrame(const glm::mat4& view, const glm::mat4& projection, glm::vec3 cameraPosition,
                          const SceneLook& look, RenderTargetHandle target) {
    assert(!impl_->inFrame && "BeginFrame twice without EndFrame");
    impl_->ClearFrameLists();
    impl_->inFrame = true;
    impl_->frameTarget = target;
    impl_->view = view;
    impl_->projection = projection;
    impl_->cameraPosition = cameraPosition;
    impl_->look = look;
    impl_->stats = {};
}

void Renderer::DrawMesh(MeshHandle mesh, MaterialHandle material, const glm::mat4& model) {
    assert(impl_->inFrame && "DrawMesh outside BeginFrame/EndFrame");
    if (!impl_->meshes.count(mesh.id)) {
        impl_->Report('M', mesh.id, "DrawMesh with unknown mesh " + std::to_string(mesh.id) + ": skipped");
        return;
    }
    auto mat = impl_->materials.find(material.id);
    if (mat == impl_->materials.end()) {
        impl_->Report('m', material.id,
                      "DrawMesh with unknown material " + std::to_string(material.id) + ": skipped");
        return;
    }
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
    if (height < -0.05f * radius || radius <= 0.0f) return;  // under the ground: nothing to shade
    // The disc tightens and fades as the caster rises, and is gone at six radii up.
    float lift = std::clamp(height / (6.0f * radius), 0.0f, 1.0f);
    float r = radius * (1.0f - 0.35f * lift);
    float a = std::clamp(strength, 0.0f, 1.0f) * (1.0f - lift);
    if (a <= 0.0f) return;
    impl_->blobs.insert(impl_->blobs.end(), {point.x, groundHeight, point.z, r, a});
}

void Renderer::DrawBillboards(const std::vector<Billboard>& billboards, TextureHandle texture,
                              SpriteBlend blend) {
    assert(impl_->inFrame && "DrawBillboards outside BeginFrame/EndFrame");
    if (billboards.empty()) return;
    Impl& m = *impl_;
    // The camera's right and up in the world are the first two rows of the view's rotation.
    glm::vec3 right(m.view[0][0], m.view[1][0], m.view[2][0]);
    glm::vec3 up(m.view[0][1], m.view[1][1], m.view[2][1]);
    std::vector<const Billboard*> order;
    order.reserve(billboards.size());
    for (const Billboard& b : billboards) order.push_back(&b);
    if (blend == SpriteBlend::Alpha) {
        auto dist = [&](const Billboard* b) {
            glm::vec3 d = b->position - m.cameraPosition;
            return glm::dot(d, d);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](const Billboard* a, const Billboard* b) { return dist(a) > dist(b); });
    }
    int first = static_cast<int>(m.spriteVertices.size() / 4);
    const glm::vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Billboard* b : order) {
        const float half = b->size * 0.5f;
        // The stretch as seen: its part in the camera's plane sets the long axis and the extra length.
        const glm::vec2 seen(glm::dot(b->stretch, right), glm::dot(b->stretch, up));
        const float seenLength = glm::length(seen);
        if (seenLength > 1e-5f) {
            const glm::vec2 along = seen / seenLength;
            const glm::vec3 axisY = right * along.x + up * along.y;
            const glm::vec3 axisX = right * along.y - up * along.x;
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
            glm::vec2 k(corners[i].x * c - corners[i].y * sn, corners[i].x * sn + corners[i].y * c);
            m.spriteVertices.push_back({b->position + (right * k.x + up * k.y) * half, uvs[i], b->colour});
        }
    }
    m.spriteBatches.push_back(
        {m.TextureId(texture), blend == SpriteBlend::Additive, first, static_cast<int>(order.size())});
}

void Renderer::DrawUIQuad(const UIQuad& quad) {
    const Renderer::UIRect& r = quad.rect;
    UIQuadCorners c;
    c.position[0] = {r.x, r.y};
    c.position[1] = {r.x + r.width, r.y};
    c.position[2] = {r.x + r.width, r.y + r.height};
    c.position[3] = {r.x, r.y + r.height};
    if (quad.rotation != 0.0f) {
        // y points down on screen, so a positive angle in this frame turns clockwise as seen.
        const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        const float a = glm::radians(quad.rotation);
        const float cs = std::cos(a), sn = std::sin(a);
        for (glm::vec2& p : c.position) {
            const glm::vec2 d = p - centre;
            p = centre + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
    }
    const Renderer::UIRect& uv = quad.uv;
    c.uv[0] = {uv.x, uv.y};
    c.uv[1] = {uv.x + uv.width, uv.y};
    c.uv[2] = {uv.x + uv.width, uv.y + uv.height};
    c.uv[3] = {uv.x, uv.y + uv.height};
    c.texture = quad.texture;
    c.colour = quad.colour;
    c.grayscaleAmount = quad.grayscaleAmount;
    c.clip = quad.clip;
    GLuint materialTexture = 0;
    if (quad.material.IsValid()) {
        auto it = impl_->materials.find(quad.material.id);
        if (it != impl_->materials.end()) {
            c.colour *= it->second.desc.colour;
            // Two grey amounts stack like two filters: what each keeps of the colour multiplies.
            const float keep = (1.0f - std::clamp(quad.grayscaleAmount, 0.0f, 1.0f)) *
                               (1.0f - std::clamp(it->second.Float(kGrayscaleParameter, 0.0f), 0.0f, 1.0f));
            c.grayscaleAmount = 1.0f - keep;
            materialTexture = impl_->TextureId(it->second.desc.texture);
        }
    }
    impl_->AddUiQuad(c, materialTexture);
}

void Renderer::DrawUIQuad(const UIQuadCorners& quad) {
    impl_->AddUiQuad(quad, 0);
}

void Renderer::EndFrame() {
    assert(impl_->inFrame && "EndFrame without BeginFrame");
    Impl& m = *impl_;
    m.inFrame = false;
    Framebuffers* fb = &m.main;
    glm::vec2 units = m.screen;
    if (m.frameTarget.IsValid()) {
        auto it = m.targets.find(m.frameTarget.id);
        if (it == m.targets.end()) {
            m.Report('r', m.frameTarget.id,
                     "frame into unknown render target " + std::to_string(m.frameTarget.id));
            m.ClearFrameLists();
            return;
        }
        fb = &it->second;
        units = glm::vec2(fb->size);
    }
    if (!fb->msaaFbo) {  // minimised, or Resize never called
        m.ClearFrameLists();
        m.lastStats = m.stats;
        return;
    }
    const glm::ivec2 size = fb->size;
    glBindFramebuffer(GL_FRAMEBUFFER, fb->msaaFbo);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glm::vec4 clear = m.look.sky.enabled ? glm::vec4(m.look.sky.horizon, 1.0f) : m.look.sky.clearColour;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    // Depth clears to the default 1.0 (glClearDepthf is not core in 3.3, glClearDepth is not in ES).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 viewProjection = m.projection * m.view;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Our view folds a left-handed world into GL's eye space (a mirror), so outward faces show clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    glUseProgram(m.meshProgram);
    glUniformMatrix4fv(m.mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(m.mu.texture, 0);
    glm::vec3 lightColour = m.look.light.colour * m.look.light.intensity;
    glUniform3fv(m.mu.lightColour, 1, glm::value_ptr(lightColour));
    glUniform3fv(m.mu.ambientSky, 1, glm::value_ptr(m.look.light.ambientSky));
    glUniform3fv(m.mu.ambientGround, 1, glm::value_ptr(m.look.light.ambientGround));
    glUniform1f(m.mu.wrap, std::clamp(m.look.light.softness, 0.0f, 1.0f));
    m.SetSceneUniforms(m.mu.toLight, m.mu.cameraPosition, m.mu.fogColour, m.mu.fogRange);

    // Opaque: grouped by material, then mesh, so each group is one instanced call.
    // Near to far inside each group, so the depth test rejects hidden pixels before they are shaded.
    std::sort(m.opaque.begin(), m.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.sortKey < b.sortKey;
    });
    m.DrawItems(m.opaque);

    // The sky goes in behind the opaque scene at the far plane: only the pixels nothing covers are shaded.
    if (m.look.sky.enabled) {
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        m.DrawSky(viewProjection);
    }

    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends over; alpha accumulates coverage, so render-target icons keep a proper transparent edge.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m.DrawBlobs(viewProjection);

    // Transparent: far to near (stable, so equal distances keep submission order).
    std::stable_sort(m.transparent.begin(), m.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });
    if (!m.transparent.empty()) {
        glUseProgram(m.meshProgram);
        m.DrawItems(m.transparent);
    }
    glDisable(GL_CULL_FACE);
    m.DrawSprites(viewProjection);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m.DrawUi(size, units);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (fb->textureFbo) {
        // A target: resolve if multisampled, then copy flipped into its texture.
        GLuint from = fb->msaaFbo;
        if (fb->resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->resolveFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = fb->resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->textureFbo);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, size.y, size.x, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        m.PresentToWindow(*fb);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) m.Report('e', err, "GL error " + std::to_string(err) + " during a frame");
    m.lastStats = m.stats;
    m.ClearFrameLists();
}

PixelBuffer Renderer::ReadPixels(RenderTargetHandle target) const {
    const Framebuffers* fb = &impl_->main;
    if (target.IsValid()) {
        auto it = impl_->targets.find(target.id);
        if (it == impl_->targets.end()) return {};
        fb = &it->second;
    }
    PixelBuffer out;
    if (!fb->msaaFbo) return out;
    // A target's texture already holds the picture top row first; the window's frame is bottom-up and,
    // when multisampled, resolved here (the samples stay until the next frame clears them).
    const bool fromTexture = fb->textureFbo != 0;
    GLuint source = fb->textureFbo;
    if (!fromTexture) {
        source = fb->msaaFbo;
        if (impl_->samples > 0) {
            Framebuffers& main = impl_->main;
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
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!fromTexture) {
        const std::size_t row = static_cast<std::size_t>(out.width) * 4;
        std::vector<std::uint8_t> tmp(row);
        for (int y = 0; y < out.height / 2; ++y) {
            std::uint8_t* a = &out.rgba[y * row];
            std::uint8_t* b = &out.rgba[(out.height - 1 - y) * row];
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    return out;
}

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
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < out.height / 2; ++y) {
        std::uint8_t* a = &out.rgba[y * row];
        std::uint8_t* b = &out.rgba[(out.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return out;
}

bool Renderer::ResolvesIntoWindow() const {
    return impl_->resolveIntoWindow;
}

bool Renderer::SaveScreenshotPng(const std::string& path) const {
    PixelBuffer pixels = ReadPixels();
    if (pixels.IsEmpty()) {
        Debug::LogError("Renderer: no frame to save as " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        Debug::LogError("Renderer: could not write screenshot " + path);
        return false;
    }
    Debug::Log("Renderer: screenshot saved to " + path);
    return true;
}

bool Renderer::WarmUpStep() {
    Impl& m = *impl_;
    if (m.inFrame) return true;  // not inside a frame: try again between frames
    // Render targets (model icons) are left out: they are drawn in menus, where a slow first frame is not
    // seen in play, and their warm-up cost a whole frame.
    constexpr int kPasses = 3;
    if (m.warmUpPass >= kPasses) return false;
    const int pass = m.warmUpPass++;
    const FrameStats keptStats = m.lastStats;
    const glm::ivec2 tiny(8, 8);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, -4), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 50.0f);
    SceneLook look;

    // Pictures like the game's: mipmapped colour (sprite atlas, particles) and one-channel (text).
    std::uint8_t rgba[16 * 16 * 4];
    std::fill(std::begin(rgba), std::end(rgba), std::uint8_t{200});
    std::uint8_t alpha[16 * 16];
    std::fill(std::begin(alpha), std::end(alpha), std::uint8_t{160});
    TextureOptions mips;
    mips.mipmaps = true;
    const TextureHandle colour = CreateTexture(16, 16, rgba, TextureFormat::Rgba8, mips);
    const TextureHandle coverage = CreateTexture(16, 16, alpha, TextureFormat::Alpha8);
    const MeshHandle box = CreateMesh(MeshBuilder::Box({1, 1, 1}));

    if (pass < 3) {
        // Into a tiny frame of the window's format and samples, shown in the window's corner (the next
        // frame covers it).
        Framebuffers small;
        m.BuildFramebuffers(small, tiny, 0, true);
        std::swap(m.main, small);
        const glm::vec2 screen = m.screen;
        m.screen = glm::vec2(tiny);
        BeginFrame(view, projection, glm::vec3(0, 1, -4), look);
        if (pass == 0) {
            MaterialDesc d;
            d.blend = MaterialDesc::Blend::Transparent;
            d.doubleSided = true;
            d.texture = colour;
            const MaterialHandle glass = CreateMaterial(d);
            d.blend = MaterialDesc::Blend::Opaque;
            d.doubleSided = false;
            const MaterialHandle painted = CreateMaterial(d);
            DrawMesh(box, painted, glm::mat4(1.0f));
            DrawMesh(box, glass, glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0, 0)));
            DrawBlobShadow(glm::vec3(0), 0.5f);
            EndFrame();
            DestroyMaterial(glass);
            DestroyMaterial(painted);
        } else if (pass == 1) {
            std::vector<Billboard> sprites(2);
            sprites[0].position = glm::vec3(0, 0.5f, 0);
            sprites[0].size = 1.0f;
            sprites[1] = sprites[0];
            sprites[1].stretch = glm::vec3(0.5f, 0, 0);
            DrawBillboards(sprites, colour, SpriteBlend::Alpha);
            DrawBillboards(sprites, colour, SpriteBlend::Additive);
            DrawBillboards(sprites, {}, SpriteBlend::Alpha);
            EndFrame();
        } else {
            UIQuad q;
            q.rect = {0, 0, 8, 8};
            DrawUIQuad(q);
            q.texture = colour;
            q.clip = UIRect{1, 1, 6, 6};
            DrawUIQuad(q);
            UIQuadCorners text;
            text.position[1] = {8, 0};
            text.position[2] = {8, 8};
            text.position[3] = {0, 8};
            text.uv[1] = {1, 0};
            text.uv[2] = {1, 1};
            text.uv[3] = {0, 1};
            text.texture = coverage;
            text.mode = UIQuadMode::Text;
            DrawUIQuad(text);
            EndFrame();
        }
        std::swap(m.main, small);
        m.DeleteFramebuffers(small);
        m.screen = screen;
    } else {
        // A render target's path: its own format, resolve and flipped copy (model icons).
        const RenderTargetHandle target = CreateRenderTarget(tiny);
        BeginFrame(view, projection, glm::vec3(0, 1, -4), look, target);
        MaterialDesc d;
        const MaterialHandle plain = CreateMaterial(d);
        DrawMesh(box, plain, glm::mat4(1.0f));
        EndFrame();
        DestroyMaterial(plain);
        DestroyRenderTarget(target);
    }
    DestroyMesh(box);
    DestroyTexture(colour);
    DestroyTexture(coverage);
    m.lastStats = keptStats;
    return m.warmUpPass < kPasses;
}

Renderer::FrameStats Renderer::LastFrameStats() const {
    return impl_->lastStats;
}

void Renderer::Finish() {
    glFinish();
}

}  // namespace eng
