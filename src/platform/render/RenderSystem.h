#pragma once
// Draws the loaded scenes each frame: every active MeshRenderer through the main camera, in the active
// environment's light, then whatever UI the frame submitted. GPU meshes and materials are made once per
// distinct shape and material record and kept for the run.

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/base/EngineSystem.h"
#include "platform/render/RenderHandles.h"

namespace eng {

class Renderer;
class MeshRenderer;
struct MaterialSettings;
struct MeshShape;

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(Renderer& renderer);
    ~RenderSystem() override;

    static RenderSystem* Current();

    int Priority() const override { return 900; }
    void OnRender(const FrameTime& time) override;

    // Called after the 3D scene and before EndFrame, for the UI pass (screen-space quads).
    void SetOverlay(std::function<void(Renderer&)> overlay) { overlay_ = std::move(overlay); }

    Renderer& GetRenderer() { return renderer_; }
    MeshHandle MeshFor(const MeshShape& shape);
    MaterialHandle MaterialFor(const MeshRenderer& renderer);

    int LastDrawnMeshes() const { return lastDrawn_; }

private:
    Renderer& renderer_;
    std::unordered_map<std::string, MeshHandle> meshes_;
    std::unordered_map<std::string, MaterialHandle> materials_;
    std::function<void(Renderer&)> overlay_;
    int lastDrawn_ = 0;
    RenderSystem* previous_;
};

}  // namespace eng
