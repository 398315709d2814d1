#pragma once
// Internal to src/platform/render/: the frame being recorded between BeginFrame and EndFrame: the camera and
// look it was begun with, the queued draws of each pass, and the counters of the frame.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderResources.h"

namespace eng::rendering {

struct DrawItem {
    std::uint32_t mesh;
    std::uint32_t material;
    glm::mat4 model;
    float sortKey;  // transparent: squared distance from the camera
};

// A run of opaque items with one mesh and material (one instanced call) and its nearest item's key.
struct DrawGroup {
    float nearest;
    std::size_t begin, end;
};

// The six planes of a view's frustum (left, right, bottom, top, near, far) from its view-projection
// matrix, each as (normal, offset) with a unit normal pointing inwards: a point p is inside a plane when
// dot(normal, p) + offset >= 0.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& viewProjection);

// Whether a sphere lies wholly outside one of the planes. Only a sphere sure to be out is: a NaN centre
// or radius is kept (drawn as it always was).
bool OutsideFrustum(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius);

// Orders opaque items into runs of one mesh and material (one instanced call each), near to far inside a
// run and the runs by their nearest item, so the depth test rejects hidden pixels before they are shaded:
// a ground drawn over a larger one beneath it (grass on sand) leaves only what shows of the lower one to
// shade. The scratch vectors keep their capacity from frame to frame.
void SortOpaqueDraws(std::vector<DrawItem>& items, std::vector<DrawItem>& scratch,
                     std::vector<DrawGroup>& groups);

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

struct FrameRecord : RenderResources {
    // The frame being recorded.
    bool inFrame = false;
    RenderTargetHandle frameTarget;
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    std::array<glm::vec4, 6> frustum{};
    bool meshFrameSet[kMeshKinds] = {};  // the mesh programs given this frame's uniforms
    SceneLook look;
    std::vector<DrawItem> opaque, transparent;
    std::vector<DrawItem> sortScratch;
    std::vector<DrawGroup> groups;
    std::vector<float> blobs;
    std::vector<SpriteVertex> spriteVertices;
    std::vector<SpriteBatch> spriteBatches;
    std::vector<float> instanceData;
    FrameStats stats, lastStats;
    int warmUpPass = 0;  // the next WarmUpStep group
    int framesSinceErrorCheck = 0;
};

}  // namespace eng::rendering
