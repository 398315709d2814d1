#pragma once
// The game's renderer: GPU meshes, textures and materials behind handles, and a draw list the scene layer
// fills each frame: BeginFrame, DrawMesh / DrawBlobShadow, DrawUIQuad, EndFrame. Everything is drawn into our
// own multisampled framebuffer, resolved, then shown; pixels can be read back and saved as PNG.
// No GL type appears here: the GL objects live in Renderer.cpp.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Billboard.h"
#include "platform/render/MaterialDesc.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderHandles.h"
#include "platform/render/SceneLook.h"

namespace eng {

// Draws the 3D scene and the UI over it; needs a current GL context (the Window's) for its whole life.
class Renderer {
public:
    // How the renderer sets itself up.
    struct Options {
        // Multisampling of the 3D scene: 0, 2 or 4 samples, default 4 (clamped to what the driver offers), or
        // kAutoSamples: none on a software rasteriser, where 4 samples double the cost of a frame and add
        // 11 MB (measured on llvmpipe at 540x960), and 4 on a GPU, where they are cheap.
        static constexpr int kAutoSamples = -1;
        int samples = 4;
        // Keep every frame in the renderer's own framebuffer, readable after the window has swapped (a run
        // that saves a screenshot when it ends). Otherwise a single-sampled frame is drawn straight into
        // the window when the window has a depth buffer.
        bool keepFrame = false;
        // A folder kept between runs for the compiled programs, so a start after the first compiles no
        // shader; empty: every program is compiled from source on every start.
        std::filesystem::path programCache;
    };

    // How sprites combine with what is behind them.
    enum class SpriteBlend : std::uint8_t {
        Alpha,     // painted over by alpha (smoke, dust, confetti)
        Additive,  // light added (sparks, glows)
    };

    // Pixel layout of a texture made from CPU pixels.
    enum class TextureFormat : std::uint8_t {
        Rgba8,   // 4 bytes a pixel
        Alpha8,  // 1 byte a pixel, read as white with that alpha (font atlases, masks)
    };

    // Sampling of a texture.
    struct TextureOptions {
        bool mipmaps = false;  // smoother when drawn much smaller than its size
        bool nearest = false;  // pixel-exact instead of filtered
        bool repeat = false;   // wrap instead of clamping at the edges
    };

    // A rectangle in screen units (origin top-left, y down) or, for texture coordinates, in 0..1 with v down
    // (v = 0 is the first row of the pixels the texture was made from).
    struct UIRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    // One screen-space quad of the UI pass; quads are drawn in submission order over the 3D scene.
    struct UIQuad {
        UIRect rect;
        UIRect uv{0.0f, 0.0f, 1.0f, 1.0f};
        TextureHandle texture;       // none: the material's texture, or plain white
        glm::vec4 colour{1.0f};      // RGBA multiplied with the texture
        MaterialHandle material;     // optional: its colour multiplies in, its "_GrayscaleAmount" applies
        float grayscaleAmount = 0;   // 0..1 on top of the material's, default 0
        float rotation = 0.0f;       // degrees, clockwise on screen about the rect's centre, default 0
        std::optional<UIRect> clip;  // screen units; nothing is drawn outside it
    };

    // How a corner quad's texture is read.
    enum class UIQuadMode : std::uint8_t {
        Image,  // texel x colour
        Text,   // the texture's alpha is a distance field cut at `edge`: crisp at any scale
    };

    // One UI quad given by its four corners, so rotated, scaled and skewed widgets and radial fills draw
    // exactly: triangles (corner 0, 1, 2) and (0, 2, 3); a triangle repeats its last corner.
    struct UIQuadCorners {
        glm::vec2 position[4]{};              // screen units (origin top-left, y down)
        glm::vec2 uv[4]{};                    // texture coordinates per corner, v down
        TextureHandle texture;                // none: plain colour
        glm::vec4 colour{1.0f};               // straight RGBA
        float grayscaleAmount = 0;            // 0..1 mix towards luminance, default 0
        UIQuadMode mode = UIQuadMode::Image;  // default Image
        float edge = 0.5f;                    // text: distance-field threshold of this layer, default 0.5
        std::optional<UIRect> clip;           // screen units; nothing is drawn outside it
    };

    // Counters of the last finished frame.
    struct FrameStats {
        int drawCalls = 0;
        int meshInstances = 0;
        int culledMeshes = 0;  // drawn meshes wholly out of view, not sent
        int triangles = 0;
        int uiQuads = 0;
        int blobShadows = 0;
        int sprites = 0;
    };

    // Null (with the reason logged) when the shaders or framebuffers cannot be built.
    static std::unique_ptr<Renderer> Create(const Options& options);
    static std::unique_ptr<Renderer> Create() { return Create(Options{}); }
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsGles() const;
    int Samples() const;
    // How many of the renderer's programs came compiled from the program cache: those built at its start,
    // and any built since for the first material that needed it.
    int ProgramsFromCache() const;
    // GL_VERSION and GL_RENDERER, for the log.
    std::string DeviceDescription() const;

    // Size of the window's drawable in pixels and of the screen in UI units; call on start and on resize.
    void Resize(glm::ivec2 drawablePixels, glm::vec2 screenUnits);
    glm::ivec2 DrawableSize() const;
    glm::vec2 ScreenSize() const;

    MeshHandle CreateMesh(const MeshData& data);
    void DestroyMesh(MeshHandle mesh);

    // `pixels` holds width * height pixels of `format`, first row at the top.
    TextureHandle CreateTexture(int width, int height, const std::uint8_t* pixels, TextureFormat format,
                                TextureOptions options);
    TextureHandle CreateTexture(int width, int height, const std::uint8_t* pixels,
                                TextureFormat format = TextureFormat::Rgba8) {
        return CreateTexture(width, height, pixels, format, TextureOptions{});
    }
    // Replaces all pixels (same size and format as created).
    void UpdateTexture(TextureHandle texture, const std::uint8_t* pixels);
    void DestroyTexture(TextureHandle texture);
    glm::ivec2 TextureSize(TextureHandle texture) const;

    MaterialHandle CreateMaterial(const MaterialDesc& desc);
    // A copy with its own parameters, so one object can be greyed out without touching the others.
    MaterialHandle CloneMaterial(MaterialHandle material);
    void DestroyMaterial(MaterialHandle material);
    MaterialDesc GetMaterial(MaterialHandle material) const;
    void SetMaterial(MaterialHandle material, const MaterialDesc& desc);
    void SetColour(MaterialHandle material, glm::vec4 colour);
    // Named float parameters. The shaders read "_GrayscaleAmount" (0 = own colour, 1 = fully grey);
    // others are kept for the game to read back.
    void SetFloat(MaterialHandle material, std::string_view name, float value);
    float GetFloat(MaterialHandle material, std::string_view name, float fallback = 0.0f) const;

    // A multisampled off-screen target of `size` pixels whose resolved picture is a texture.
    RenderTargetHandle CreateRenderTarget(glm::ivec2 size);
    TextureHandle RenderTargetTexture(RenderTargetHandle target) const;
    void DestroyRenderTarget(RenderTargetHandle target);

    // Starts the draw list of one frame into the window (or into `target`). `view` and `projection` as from
    // CameraMath; the UI pass of a render-target frame uses the target's pixels as screen units.
    void BeginFrame(const glm::mat4& view, const glm::mat4& projection, glm::vec3 cameraPosition,
                    const SceneLook& look, RenderTargetHandle target = {});
    // Meshes sharing a mesh and a material are drawn together in one instanced call.
    void DrawMesh(MeshHandle mesh, MaterialHandle material, const glm::mat4& model);
    // A soft dark disc on the ground plane y = groundHeight under `point`, fading as the point rises.
    // radius in world units; strength 0..1, default 0.5 (opacity at the centre when touching the ground).
    void DrawBlobShadow(glm::vec3 point, float radius, float strength = 0.5f, float groundHeight = 0.0f);
    // Camera-facing sprites (a particle emitter's billboards), after the transparent meshes, in call order;
    // alpha-blended ones far to near within a call. No texture: a soft round dot.
    void DrawBillboards(const std::vector<Billboard>& billboards, TextureHandle texture = {},
                        SpriteBlend blend = SpriteBlend::Alpha);
    void DrawUIQuad(const UIQuad& quad);
    void DrawUIQuad(const UIQuadCorners& quad);
    // Draws the list (opaque, sky behind it, blob shadows, transparent far to near, sprites, UI in order),
    // resolves, and shows it in the window's framebuffer (swap is the window's).
    void EndFrame();

    // The last resolved frame of the window (or of `target`), rows from the top. When frames are drawn
    // straight into the window this is its back buffer, valid until the window swaps.
    PixelBuffer ReadPixels(RenderTargetHandle target = {}) const;
    // What the last EndFrame put into the window's back buffer (valid until the window swaps), rows from
    // the top: how tests see that the frame reached the window.
    PixelBuffer ReadWindowPixels() const;
    // Whether the frame reaches the window in one blit (a resolve straight into it); false once a driver
    // refused that and frames resolve into our own buffer first.
    bool ResolvesIntoWindow() const;
    // Whether frames are drawn straight into the window's back buffer (single-sampled, the window has a
    // depth buffer, no kept frame asked for) rather than into our own framebuffer and copied.
    bool DrawsIntoWindow() const;
    // Writes ReadPixels() as a PNG; false (and logged) if the file cannot be written.
    bool SaveScreenshotPng(const std::string& path) const;

    // The software driver builds a shader variant the first time a program meets a new state (blending,
    // texture format, mip filter, target format), costing a frame in play. Each call draws the next of
    // those combinations a level meets only later (transparent meshes, alpha and additive billboards) once
    // into a corner of what the frames themselves are drawn into (same format, samples and depth), and
    // returns whether more remain; call it once a frame,
    // between frames, until it says no.
    bool WarmUpStep();
    FrameStats LastFrameStats() const;
    // Waits until the GPU has finished everything submitted (benchmarks time whole frames with it).
    void Finish();
    // Hands everything submitted to the GPU now, without waiting: a software rasteriser starts drawing the
    // frame on its threads while the caller goes on with other work.
    void Flush();

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
