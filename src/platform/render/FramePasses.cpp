/*
 * Turns the draw lists queued during a frame into GL calls and delivers the picture to the window
 * or a render target. FinishFrame drives everything: it picks the framebuffer, runs the passes in
 * a fixed order (opaque, sky, blobs, transparent, sprites, UI), then resolves or copies the result
 * and empties the lists. The passes share the GL state that FinishFrame sets between them, so
 * moving one means checking blending, culling and depth writes again. Mesh passes go through
 * DrawItems, which batches neighbouring items with equal mesh and material; FrustumPlanes and
 * OutsideFrustum are free functions for culling spheres.
 */
#include "platform/render/FramePasses.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/base/Log.h"

namespace eng::rendering {
namespace {
#if defined(__EMSCRIPTEN__)
// Every glGetError makes a WebGL page wait for the GPU process; an error still shows within two seconds.
constexpr int kFramesPerErrorCheck = 120;
#else
constexpr int kFramesPerErrorCheck = 1;
#endif
}  // namespace

// Needs a frame in progress. Each way out empties the draw lists, so items of a skipped frame
// cannot show up in the next one.
void FramePasses::FinishFrame() {
    assert(inFrame && "EndFrame without BeginFrame");
    inFrame = false;
    Framebuffers* fb = &main;
    glm::vec2 units = screen;
    if (frameTarget.IsValid()) {
        auto it = targets.find(frameTarget.id);
        if (it == targets.end()) {
            Report('r', frameTarget.id, "frame into unknown render target " + std::to_string(frameTarget.id));
            ClearFrameLists();
            return;
        }
        fb = &it->second;
        // The UI pass is given its extent in these units: `screen` for the window, but the pixel
        // size for a render target.
        units = glm::vec2(fb->size);
    }
    // Three outcomes follow from this: draw straight into framebuffer 0, draw into our own main
    // buffer and present it, or draw into a target and copy it to its texture.
    const bool intoWindow = fb == &main && drawIntoWindow;
    if (intoWindow ? (fb->size.x <= 0 || fb->size.y <= 0) : !fb->msaaFbo) {  // minimised, or never sized
        ClearFrameLists();
        lastStats = stats;
        return;
    }
    const glm::ivec2 size = fb->size;
    glBindFramebuffer(GL_FRAMEBUFFER, intoWindow ? 0 : fb->msaaFbo);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor box and the write masks, so leftovers from earlier drawing must be
    // reset before it, or parts of the old picture or depth would survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glm::vec4 clear = look.sky.enabled ? glm::vec4(look.sky.horizon, 1.0f) : look.sky.clearColour;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    // Depth clears to the default 1.0 (glClearDepthf is not core in 3.3, glClearDepth is not in ES).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 viewProjection = projection * view;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Our view folds a left-handed world into GL's eye space (a mirror), so outward faces show clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL rather than LESS matters to the sky: at the far plane its depth equals the cleared
    // 1.0, and LESS would reject it.
    glDepthFunc(GL_LEQUAL);

    // Marks the per-frame uniforms of each mesh program as stale; UseMeshProgram uploads them
    // again on first use.
    std::fill(std::begin(meshFrameSet), std::end(meshFrameSet), false);

    // Opaque: one instanced call per mesh and material, the nearest calls first.
    SortOpaqueDraws(opaque, sortScratch, groups);
    DrawItems(opaque);

    // The sky goes in behind the opaque scene at the far plane: only the pixels nothing covers are shaded.
    if (look.sky.enabled) {
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawSky(viewProjection);
    }

    glDisable(GL_CULL_FACE);
    // From here to the UI, draws still test against the opaque depth but do not write it, so
    // blended surfaces cannot hide one another. This is set again here because the sky branch may
    // not have run.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends over; alpha accumulates coverage, so render-target icons keep a proper transparent edge.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBlobs(viewProjection);

    // Transparent: far to near (stable, so equal distances keep submission order).
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });
    DrawItems(transparent);
    // ApplyMaterial leaves culling as the last material wanted it, so it has to be switched off
    // again for the sprites.
    glDisable(GL_CULL_FACE);
    DrawSprites(viewProjection);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    DrawUi(size, units);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (fb->textureFbo) {
        // A target: resolve if multisampled, then copy flipped into its texture.
        GLuint from = fb->msaaFbo;
        // The flip below cannot be merged with the resolve: OpenGL ES resolves a multisampled
        // buffer only between identical rectangles, so a single-sampled copy has to exist first.
        if (fb->resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->resolveFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = fb->resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->textureFbo);
        // The destination's y bounds are swapped, which mirrors the rows: with a height of 256,
        // source row 0 lands in row 255.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, size.y, size.x, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else if (!intoWindow) {
        PresentToWindow(*fb);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (++framesSinceErrorCheck >= kFramesPerErrorCheck) {
        framesSinceErrorCheck = 0;
        const GLenum err = glGetError();
        if (err != GL_NO_ERROR) Report('e', err, "GL error " + std::to_string(err) + " during a frame");
    }
    lastStats = stats;
    ClearFrameLists();
}

// Binds the program for this kind and returns false if there is none, in which case nothing may be
// drawn with it. Uniform values stay with their program, so switching from one kind to another and
// back needs only the bind. It follows that camera and look must not change between the mesh
// passes of one frame.
bool FramePasses::UseMeshProgram(MeshKind kind) {
    const GLuint program = MeshProgram(kind);
    if (program == 0) return false;
    glUseProgram(program);
    if (meshFrameSet[kind]) return true;
    // The frame's camera, light and fog, once a frame in each program that draws.
    meshFrameSet[kind] = true;
    const MeshUniforms& mu = meshUniforms[kind];
    const glm::mat4 viewProjection = projection * view;
    glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(mu.texture, 0);
    glm::vec3 lightColour = look.light.colour * look.light.intensity;
    glUniform3fv(mu.lightColour, 1, glm::value_ptr(lightColour));
    glUniform3fv(mu.ambientSky, 1, glm::value_ptr(look.light.ambientSky));
    glUniform3fv(mu.ambientGround, 1, glm::value_ptr(look.light.ambientGround));
    glUniform1f(mu.wrap, std::clamp(look.light.softness, 0.0f, 1.0f));
    SetSceneUniforms(mu.toLight, mu.cameraPosition, mu.fogColour, mu.fogRange);
    return true;
}

// The program of `kind` must already be bound, since glUniform calls write to the current program.
// Culling is set in both directions because the previous material may have left either state.
void FramePasses::ApplyMaterial(const MaterialRecord& m, MeshKind kind) {
    const MaterialDesc& d = m.desc;
    const MeshUniforms& mu = meshUniforms[kind];
    glUniform4fv(mu.colour, 1, glm::value_ptr(d.colour));
    glUniform3fv(mu.emission, 1, glm::value_ptr(d.emission));
    glUniform1f(mu.unlit, d.unlit ? 1.0f : 0.0f);
    glUniform1f(mu.flat, d.shading == MaterialDesc::Shading::Flat ? 1.0f : 0.0f);
    glUniform1f(mu.opaque, d.blend == MaterialDesc::Blend::Opaque ? 1.0f : 0.0f);
    glUniform1f(mu.grayscale, m.Float(kGrayscaleParameter, 0.0f));
    GLuint tex = TextureId(d.texture);
    glActiveTexture(GL_TEXTURE0);
    // Binding whiteTexture when there is no texture also keeps the previous material's texture
    // from being sampled here.
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
    if (d.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

// Gives the six planes with normals pointing inwards, in the order -x, +x, -y, +y, -z, +z. For the
// identity matrix the first is (1, 0, 0, 1), so a point at x = -3 yields -2, two units outside.
// Dividing by the normal's length makes such results true distances, which OutsideFrustum needs to
// compare them with a radius.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // Clip space keeps -w <= x, y, z <= w; each bound is a plane of the matrix's rows (glm is column-major).
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        // A degenerate matrix gives a plane with no direction: it rejects nothing.
        p = length > 0.0f ? p / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return planes;
}

// True only when the sphere lies wholly behind one plane. At a signed distance of -2 a radius of 1
// is rejected, while a radius of 2 just touches and is kept. The test is conservative: a sphere
// near a corner can be outside the frustum and still pass.
bool OutsideFrustum(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
}

// Sorts twice: first to bring equal material and mesh together, then to order those groups by
// their nearest item. With keys 5 and 9 in one group and 3 in another, the result is 3, 5, 9.
// Groups stay contiguous, so DrawItems finds the same runs again, and near surfaces go first to
// let the depth test reject what they cover.
void SortOpaqueDraws(std::vector<DrawItem>& items, std::vector<DrawItem>& scratch,
                     std::vector<DrawGroup>& groups) {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.sortKey < b.sortKey;
    });
    groups.clear();
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material)
            ++j;
        // The range is half-open, [i, j). The first item carries the group's smallest key because
        // sortKey was the last criterion of the sort.
        groups.push_back({items[i].sortKey, i, j});
        i = j;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DrawGroup& a, const DrawGroup& b) { return a.nearest < b.nearest; });
    scratch.clear();
    for (const DrawGroup& g : groups) {
        const auto first = items.begin() + static_cast<std::ptrdiff_t>(g.begin);
        scratch.insert(scratch.end(), first, items.begin() + static_cast<std::ptrdiff_t>(g.end));
    }
    // Swapping avoids a copy and leaves the old storage in `scratch` for the next call.
    items.swap(scratch);
}

// Draws items in order, one instanced call per run of equal mesh and material.
void FramePasses::DrawItems(const std::vector<DrawItem>& items) {
    if (items.empty()) return;
    instanceData.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each instance holds 16 floats of model matrix followed by 9 of normal matrix, so
        // kInstanceFloats must be at least 25 and agree with the layout in SetInstanceAttributes.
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
    // These start values mean "nothing bound yet". An item with material id 0 would not trigger
    // the switch below, so real ids have to differ from 0.
    std::uint32_t currentMaterial = 0;
    int currentKind = -1;
    bool kindUsable = false;
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material)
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
            const MeshKind kind = MeshKindOf(materialIt->second.desc);
            // The program changes only with the kind, whereas the uniforms in ApplyMaterial change
            // with each new material. If the program is unusable, kindUsable stays false and later
            // runs of that kind are skipped too.
            if (kind != currentKind) {
                currentKind = kind;
                kindUsable = UseMeshProgram(kind);
            }
            if (kindUsable) ApplyMaterial(materialIt->second, kind);
            currentMaterial = items[i].material;
        }
        if (!kindUsable) {  // its program could not be built (said once)
            i = j;
            continue;
        }
        glBindVertexArray(mesh.vao);
        // All runs share one instance buffer, and this draw call takes no base instance, so the
        // attributes are pointed at item i for each run. The mesh's vertex array must be bound
        // first, because it stores those pointers.
        SetInstanceAttributes(i);
        auto count = static_cast<GLsizei>(j - i);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        stats.drawCalls += 1;
        stats.meshInstances += count;
        // For example, 10 instances of a mesh with 36 indices count as 120 triangles.
        stats.triangles += count * mesh.indexCount / 3;
        i = j;
    }
    glBindVertexArray(0);
}

// Writes to the program currently bound. The blob and sprite passes hand in -1 for the light
// location to leave that uniform out.
void FramePasses::SetSceneUniforms(GLint toLightLoc, GLint cameraLoc, GLint fogColourLoc, GLint fogRangeLoc) {
    if (toLightLoc >= 0) {
        glm::vec3 d = look.light.direction;
        // The setting gives the way the light travels, so it is negated to point at the light. A
        // near-zero vector cannot be normalised and is replaced by straight up.
        glm::vec3 toLight = glm::length(d) > 1e-6f ? -glm::normalize(d) : glm::vec3(0, 1, 0);
        glUniform3fv(toLightLoc, 1, glm::value_ptr(toLight));
    }
    glUniform3fv(cameraLoc, 1, glm::value_ptr(cameraPosition));
    // The fourth component is the on/off switch for fog, not an opacity from the settings.
    glm::vec4 fog(look.fog.colour, look.fog.enabled ? 1.0f : 0.0f);
    glUniform4fv(fogColourLoc, 1, glm::value_ptr(fog));
    glUniform2f(fogRangeLoc, look.fog.startDistance, look.fog.endDistance);
}

void FramePasses::DrawSky(const glm::mat4& viewProjection) {
    glUseProgram(skyProgram);
    // The inverse leads from clip space back to world space, undoing projection and view together.
    glm::mat4 inv = glm::inverse(viewProjection);
    glUniformMatrix4fv(su.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(su.cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform3fv(su.top, 1, glm::value_ptr(look.sky.top));
    glUniform3fv(su.horizon, 1, glm::value_ptr(look.sky.horizon));
    glUniform3fv(su.bottom, 1, glm::value_ptr(look.sky.bottom));
    glUniform1f(su.sharpness, std::max(look.sky.sharpness, 0.01f));
    // The draw takes no vertex buffers, but a core profile still requires some vertex array to be
    // bound.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls += 1;
}

void FramePasses::DrawBlobs(const glm::mat4& viewProjection) {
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
    // `blobs` is a flat float array with kBlobFloats values per blob, hence the division to get
    // the instance count; each instance is a strip of four vertices.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs.size() / kBlobFloats));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.blobShadows = static_cast<int>(blobs.size() / kBlobFloats);
}

// Batches are drawn in the order they were queued, without sorting here. Each sprite is four
// vertices and six indices, and the index buffer must cover the whole list before the first draw.
void FramePasses::DrawSprites(const glm::mat4& viewProjection) {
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
            // Additive sprites brighten the colour but leave the destination alpha as it was, so a
            // glow adds no coverage to a render target's picture.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // The last argument is a byte offset into the index buffer: a batch starting at quad 10
        // begins at 10 * 6 * 4 = 240.
        glDrawElements(
            GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
        stats.drawCalls += 1;
    }
    // The last batch may have been additive, and the UI pass that follows expects ordinary
    // blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    stats.sprites = static_cast<int>(spriteVertices.size() / 4);
}

// One blit from our frame into the window: a resolve when multisampled, a copy otherwise. Should a
// driver refuse the resolve into the window, the frame resolves into our own buffer first from then on.
void FramePasses::PresentToWindow(Framebuffers& f) {
    const glm::ivec2 size = f.size;
    GLuint from = f.msaaFbo;
    if (!resolveIntoWindow && samples > 0) {
        // The resolve buffer is made only when the two-step path first needs it.
        if (!f.resolveFbo) BuildResolve(f, windowColourFormat);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.resolveFbo);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = f.resolveFbo;
    }
    // Errors left from earlier calls are dropped here, otherwise the check after the blit could
    // mistake one of them for a refused resolve.
    ClearGlErrors();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (resolveIntoWindow && samples > 0 && glGetError() == GL_INVALID_OPERATION) {
        Debug::LogError("Renderer: the driver refuses to resolve into the window; resolving in two steps");
        // Cleared before the repeat call, which therefore takes the two-step path and cannot
        // recurse again. The frame still reaches the window, and later frames skip the failed
        // attempt.
        resolveIntoWindow = false;
        PresentToWindow(f);
    }
}

void FramePasses::ClearFrameLists() {
    spriteVertices.clear();
    spriteBatches.clear();
    opaque.clear();
    transparent.clear();
    blobs.clear();
    uiVertices.clear();
    uiBatches.clear();
}

}  // namespace eng::rendering
