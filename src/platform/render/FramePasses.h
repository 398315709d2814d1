#pragma once
// Internal to src/platform/render/: the frame's passes. Opaque meshes grouped into instanced calls, the sky
// behind them, blob shadows, transparent meshes far to near, billboards, the UI; then the one blit that shows
// the frame (or the copy into a render target's texture).

#include "platform/render/UiBatcher.h"

namespace eng::rendering {

struct FramePasses : UiBatcher {
    // Draws the recorded frame into its framebuffer and hands the picture on (EndFrame).
    void FinishFrame();
    // Makes the mesh program of `kind` current, with the frame's camera, light and fog set in it; false
    // when it cannot be built.
    bool UseMeshProgram(MeshKind kind);
    void ApplyMaterial(const MaterialRecord& m, MeshKind kind);

    // Draws items in order, one instanced call per run of equal mesh and material.
    void DrawItems(const std::vector<DrawItem>& items);

    void SetSceneUniforms(GLint toLightLoc, GLint cameraLoc, GLint fogColourLoc, GLint fogRangeLoc);

    void DrawSky(const glm::mat4& viewProjection);

    void DrawBlobs(const glm::mat4& viewProjection);

    void DrawSprites(const glm::mat4& viewProjection);

    // One blit from our frame into the window: a resolve when multisampled, a copy otherwise. Should a
    // driver refuse the resolve into the window, the frame resolves into our own buffer first from then on.
    void PresentToWindow(Framebuffers& f);

    void ClearFrameLists();
};

}  // namespace eng::rendering
