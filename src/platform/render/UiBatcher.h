#pragma once
// Internal to src/platform/render/: the UI pass. Screen-space quads are queued in submission order and joined
// into batches while texture and clip stay the same, then drawn over the scene in one indexed buffer.

#include <optional>
#include <vector>

#include "platform/render/FrameRecord.h"

namespace eng::rendering {

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    float grayscale;
    float edge;  // distance-field threshold of a text quad; negative for images
};

struct UiBatch {
    GLuint texture;
    std::optional<Renderer::UIRect> clip;
    int firstQuad;
    int quadCount;
};

struct UiBatcher : FrameRecord {
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;

    // A rectangle quad (with its material's colour, grey and texture) as four corners.
    void AddUiQuad(const Renderer::UIQuad& quad);
    // Queues one UI quad, joining the previous batch when texture and clip agree (order is kept either way).
    void AddUiQuad(const UIQuadCorners& q, GLuint fallbackTexture);

    void EnsureUiIndices(int quads);

    void DrawUi(glm::ivec2 pixels, glm::vec2 units);
};

}  // namespace eng::rendering
