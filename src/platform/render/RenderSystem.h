#pragma once
// Draws the loaded scenes each frame: every active MeshRenderer through the main camera, in the active
// environment's light, every playing ParticleSystem as sprites, then the UI (canvases and the on-screen
// joystick, through its UIRenderer) and whatever else the overlay submits. GPU meshes and materials are made
// once per distinct shape and material record and kept for the run.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"
#include "platform/camera/CameraScreen.h"
#include "platform/render/Billboard.h"
#include "platform/render/RenderHandles.h"

namespace eng {

class Renderer;
class MeshRenderer;
class UIRenderer;
struct MaterialSettings;
struct MeshShape;

// The run's camera screen too: the camera rig frames for the renderer's screen size.
class RenderSystem final : public EngineSystem, public CameraScreen {
public:
    explicit RenderSystem(Renderer& renderer);
    ~RenderSystem() override;

    static RenderSystem* Current();

    int Priority() const override { return static_cast<int>(SystemPriority::Render); }
    void OnRender(const FrameTime& time) override;

    // Called after the 3D scene and the canvases, before EndFrame (debug drawing, extra screen quads).
    void SetOverlay(std::function<void(Renderer&)> overlay) { overlay_ = std::move(overlay); }
    // Whether the canvases and joysticks are drawn, default true.
    void SetDrawUI(bool on) { drawUI_ = on; }
    // A held frame is recorded by OnRender but handed to the renderer only by SubmitHeld: a windowed loop
    // records the next frame while the last one is still being drawn and shows that one in between. Only
    // frames after the start-up warm-up are held (the warm-up draws into the window's back buffer).
    void HoldSubmit(bool hold) { holdSubmit_ = hold; }
    // Whether the next frame would be held if asked (not while the warm-up still runs).
    bool CanHold() const { return !warming_; }
    void SubmitHeld();
    // Frames handed to the renderer so far.
    int FramesSubmitted() const { return framesSubmitted_; }

    glm::vec2 ScreenSize() const override;

    Renderer& GetRenderer() { return renderer_; }
    UIRenderer& GetUIRenderer() { return *ui_; }
    // The GPU picture of a generated sprite name for particles; none (the soft dot) for "" or unknown names.
    TextureHandle ParticleTexture(const std::string& name);
    MeshHandle MeshFor(const MeshShape& shape);
    MaterialHandle MaterialFor(const MeshRenderer& renderer);

    int LastDrawnMeshes() const { return lastDrawn_; }

private:
    // A shape or material record as the bits of its values: equal records share one GPU mesh or material.
    // Every drawn mesh is looked up each frame, so the key makes no string and allocates nothing.
    struct RecordKey {
        std::array<std::uint32_t, 10> bits{};
        bool operator==(const RecordKey&) const = default;
    };
    struct RecordKeyHash {
        std::size_t operator()(const RecordKey& key) const;
    };
    struct CachedMaterial {
        std::map<std::string, float> params;  // the renderer's parameters the material was made with
        MaterialHandle handle;
    };

    Renderer& renderer_;
    std::unordered_map<RecordKey, MeshHandle, RecordKeyHash> meshes_;
    // Materials of one record, told apart by their parameters (few, and rare: greyed-out states).
    std::unordered_map<RecordKey, std::vector<CachedMaterial>, RecordKeyHash> materials_;
    std::unordered_map<std::string, TextureHandle> particleTextures_;
    std::unordered_set<std::string> unknownTextures_;
    std::vector<Billboard> billboards_;
    std::unique_ptr<UIRenderer> ui_;
    std::function<void(Renderer&)> overlay_;
    bool drawUI_ = true;
    int lastDrawn_ = 0;
    int framesDrawn_ = 0;
    bool warming_ = true;  // shader variants and first-use pictures are still being built between frames
    bool holdSubmit_ = false;
    bool held_ = false;  // a frame is recorded and waits for SubmitHeld
    int framesSubmitted_ = 0;
    RunContext::SlotBinding<RenderSystem> binding_;
};

}  // namespace eng
