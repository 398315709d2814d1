#pragma once
// The UI pass: every frame it builds the canvases' draw list (Canvas::BuildAll) and hands each quad to the
// renderer exactly as UIDrawList.h describes (four corners, per-corner UV, straight colour, clip rect,
// image or distance-field text, material floats such as "_GrayscaleAmount"), in list order over the 3D
// scene. Registry images become GPU textures on first use, are uploaded again when their version grows
// and are freed once the registry forgets them. Visible on-screen joysticks are drawn too, under the
// canvases: a soft ring for the base and a disc for the handle.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec4.hpp>

#include "platform/render/RenderHandles.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITextureRegistry.h"

namespace eng {

class Joystick;
class Renderer;

// Draws the retained UI and the on-screen joystick with a Renderer; call Draw between its BeginFrame and
// EndFrame (the render system's overlay does).
class UIRenderer {
public:
    // How the on-screen joystick looks.
    struct JoystickLook {
        glm::vec4 baseColour{1.0f, 1.0f, 1.0f, 0.85f};    // the ring, RGBA, default white at 0.85
        glm::vec4 handleColour{1.0f, 1.0f, 1.0f, 0.75f};  // RGBA, default white at 0.75
        // A dark edge drawn under the ring and the handle, so the stick reads on white snow as well as
        // on dark ground: RGBA, default near-black at 0.6, and its reach past them as a fraction of
        // the stick's radius, default 0.06.
        glm::vec4 outlineColour{0.04f, 0.05f, 0.12f, 0.6f};
        float outlineWidth = 0.06f;
        float handleRadius = 0.45f;  // fraction of the stick's radius, default 0.45
        float baseRadius = 1.1f;     // fraction of the stick's radius, default 1.1
    };

    // Texture traffic since creation (what tests and the log read).
    struct Stats {
        int uploads = 0;  // registry images made into GPU textures
        int updates = 0;  // re-uploads after a version change
        int freed = 0;    // GPU textures released because the registry forgot their image
    };

    explicit UIRenderer(Renderer& renderer);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // The frame's UI: visible joysticks of the current engine, then every root canvas back to front.
    void Draw();
    // Submits one list in order (the canvases' or a test's).
    void DrawList(const UIDrawList& list);
    // One joystick, if it is visible.
    void DrawJoystick(const Joystick& stick);

    // Makes the joystick's pictures now rather than at the first touch (a frame's worth of work).
    void WarmUp();
    // The GPU texture of a registry image, uploaded or refreshed as needed; none for id 0 or unknown ids.
    TextureHandle TextureFor(UITextureId id);
    // The list the last Draw built (screen units), for checks against the pixels.
    const UIDrawList& LastList() const { return list_; }
    const Stats& GetStats() const { return stats_; }

    JoystickLook joystickLook;

private:
    // Makes or refreshes the GPU texture of an image from its pixels.
    TextureHandle Upload(UITextureId id, const UITextureRegistry::Texture& texture);

    struct Cached {
        TextureHandle handle;
        std::uint32_t version = 0;
        int width = 0;
        int height = 0;
        UITextureRegistry::Format format = UITextureRegistry::Format::RGBA8;
    };
    void FreeForgottenTextures();
    TextureHandle JoystickTexture(const char* name, TextureHandle& slot);

    Renderer& renderer_;
    UIDrawList list_;
    std::unordered_map<UITextureId, Cached> textures_;
    std::unordered_set<std::string> warnedShaders_;
    std::unordered_set<UITextureId> warnedReleased_;
    TextureHandle ringTexture_;
    TextureHandle discTexture_;
    Stats stats_;
};

}  // namespace eng
