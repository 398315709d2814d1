/*
 * Collects UI quads on the CPU in draw order and turns them into as few draw calls as that order
 * allows. A rectangle quad is first resolved into four corners with its material applied, then
 * takes the same path as a ready-made corner quad: its vertices are appended and it joins or opens
 * a batch. DrawUi uploads all vertices at once and walks the batches. Each quad owns exactly four
 * consecutive vertices, which the shared index buffer and the batches' quad offsets both rely on.
 */
#include "platform/render/UiBatcher.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace eng::rendering {

void UiBatcher::AddUiQuad(const Renderer::UIQuad& quad) {
    const Renderer::UIRect& r = quad.rect;
    Renderer::UIQuadCorners c;
    c.position[0] = {r.x, r.y};
    c.position[1] = {r.x + r.width, r.y};
    c.position[2] = {r.x + r.width, r.y + r.height};
    c.position[3] = {r.x, r.y + r.height};
    if (quad.rotation != 0.0f) {
        // y points down on screen, so a positive angle in this frame turns clockwise as seen.
        const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        // The angle is in degrees about the rectangle's centre: at 90, a point right of the centre
        // moves below it. UVs stay with their corners, so the picture turns too, while the clip
        // rectangle does not.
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
        auto it = materials.find(quad.material.id);
        if (it != materials.end()) {
            c.colour *= it->second.desc.colour;
            // Two grey amounts stack like two filters: what each keeps of the colour multiplies.
            const float keep = (1.0f - std::clamp(quad.grayscaleAmount, 0.0f, 1.0f)) *
                               (1.0f - std::clamp(it->second.Float(kGrayscaleParameter, 0.0f), 0.0f, 1.0f));
            // For example, 0.5 on the quad and 0.5 on the material keep 0.25 of the colour, giving
            // 0.75 grey.
            c.grayscaleAmount = 1.0f - keep;
            materialTexture = TextureId(it->second.desc.texture);
        }
    }
    // The material's texture is only a fallback; the quad's own texture wins when it has one.
    AddUiQuad(c, materialTexture);
}

// Queues one UI quad, joining the previous batch when texture and clip agree (order is kept either way).
void UiBatcher::AddUiQuad(const UIQuadCorners& q, GLuint fallbackTexture) {
    assert(inFrame && "DrawUIQuad outside BeginFrame/EndFrame");
    if (q.clip && (q.clip->width <= 0.0f || q.clip->height <= 0.0f)) return;  // clipped away entirely
    GLuint texture = TextureId(q.texture);
    if (!texture) texture = fallbackTexture;
    const bool text = q.mode == Renderer::UIQuadMode::Text;
    if (text && !texture) return;  // a glyph without its atlas has nothing to show
    const float grey = std::clamp(q.grayscaleAmount, 0.0f, 1.0f);
    // The shader reads a negative edge as a picture, so text is clamped to 0 or more to stay on
    // the glyph path.
    const float edge = text ? std::clamp(q.edge, 0.0f, 1.0f) : -1.0f;
    // Taken before the push, so it is this quad's own index: 8 vertices already queued make it
    // quad 2.
    const int index = static_cast<int>(uiVertices.size() / 4);
    for (int i = 0; i < 4; ++i) uiVertices.push_back({q.position[i], q.uv[i], q.colour, grey, edge});
    auto sameClip = [](const std::optional<UIRect>& a, const std::optional<UIRect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
    };
    // Only the last batch is a candidate, since joining an earlier one would draw this quad
    // beneath those queued in between. Textures A, B, A therefore make three batches.
    if (!uiBatches.empty() && uiBatches.back().texture == texture &&
        sameClip(uiBatches.back().clip, q.clip)) {
        uiBatches.back().quadCount += 1;
    } else {
        uiBatches.push_back({texture, q.clip, index, 1});
    }
}

void UiBatcher::EnsureUiIndices(int quads) {
    if (quads <= uiIndexQuads) return;
    // At least doubling keeps rebuilds rare: the first need gives 256 quads or more, and 257 then
    // gives 512.
    int capacity = std::max(quads, std::max(256, uiIndexQuads * 2));
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(capacity) * 6);
    for (int q = 0; q < capacity; ++q) {
        auto b = static_cast<std::uint32_t>(q * 4);
        // Corners run around the quad (top-left, top-right, bottom-right, bottom-left): a fan of two.
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // The vertex array records the index buffer binding, so it is bound first.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    uiIndexQuads = capacity;
}

void UiBatcher::DrawUi(glm::ivec2 pixels, glm::vec2 units) {
    if (uiBatches.empty()) return;
    // Must run before uiVao is bound below, because growing the index buffer leaves no vertex
    // array bound.
    EnsureUiIndices(static_cast<int>(uiVertices.size() / 4));
    // Two programs share the quads: pictures, and one-channel atlases read as coverage.
    for (const auto& [program, uniforms] :
         {std::pair{uiProgram, uu}, std::pair{uiCoverageProgram, uuCoverage}}) {
        glUseProgram(program);
        glUniform2f(uniforms.screenSize, units.x, units.y);
        glUniform1i(uniforms.texture, 0);
    }
    // The loop above ends with the coverage program in use, so its order and this value belong
    // together.
    GLuint current = uiCoverageProgram;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // Fresh storage is requested first, so the upload need not wait for draws still reading the
    // old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                    uiVertices.data());
    glActiveTexture(GL_TEXTURE0);
    const glm::vec2 screen(pixels);
    glm::vec2 scale(units.x > 0 ? screen.x / units.x : 1.0f, units.y > 0 ? screen.y / units.y : 1.0f);
    for (const UiBatch& b : uiBatches) {
        if (b.clip) {
            // Scissor boxes are in pixels from the bottom-left.
            int x0 = static_cast<int>(std::floor(b.clip->x * scale.x));
            int x1 = static_cast<int>(std::ceil((b.clip->x + b.clip->width) * scale.x));
            int y0 = static_cast<int>(std::floor(b.clip->y * scale.y));
            int y1 = static_cast<int>(std::ceil((b.clip->y + b.clip->height) * scale.y));
            glEnable(GL_SCISSOR_TEST);
            // Edges are rounded outwards to keep partly covered pixels, and y is flipped: rows 100
            // to 300 of a 1000 pixel high screen become a box at 700, 200 high.
            glScissor(x0, pixels.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint texture = b.texture ? b.texture : whiteTexture;
        const GLuint program = coverageTextures.count(texture) != 0 ? uiCoverageProgram : uiProgram;
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // The last argument is a byte offset into the index buffer: a batch starting at quad 3
        // begins at 3 * 6 * 4 = 72.
        glDrawElements(
            GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
        stats.drawCalls += 1;
    }
    // Scissoring also limits glClear, so the last batch's clip must not stay on.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    stats.uiQuads = static_cast<int>(uiVertices.size() / 4);
}

}  // namespace eng::rendering
