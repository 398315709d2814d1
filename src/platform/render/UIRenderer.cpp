/*
 * Turns UI draw lists into quads for the renderer and keeps the GPU textures those quads need.
 * Drawing a frame submits the joysticks, rebuilds the canvas list and then walks it in order. Each
 * quad's image id goes through a cache that compares versions with the registry, so pixels are
 * uploaded only when an image is new or has changed. The two joystick pictures live outside that
 * cache and are generated once.
 */
#include "platform/render/UIRenderer.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/input/Joystick.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OnScreenJoystick.h"

namespace eng {
namespace {

constexpr const char* kGrayscaleParameter = "_GrayscaleAmount";
constexpr int kJoystickTexturePixels = 128;

Renderer::TextureFormat ToRendererFormat(UITextureRegistry::Format f) {
    return f == UITextureRegistry::Format::Alpha8 ? Renderer::TextureFormat::Alpha8
                                                  : Renderer::TextureFormat::Rgba8;
}

Renderer::TextureOptions OptionsFor(UITextureRegistry::Format f) {
    Renderer::TextureOptions o;
    // Pictures are often drawn smaller than they were generated; mipmaps keep them smooth. A distance
    // field must not be averaged across glyphs, and its edge test already handles any scale.
    o.mipmaps = f == UITextureRegistry::Format::RGBA8;
    return o;
}

}  // namespace

UIRenderer::UIRenderer(Renderer& renderer) : renderer_(renderer) {}

// Destroys textures through the renderer reference, so the renderer must outlive this object.
UIRenderer::~UIRenderer() {
    for (auto& [id, cached] : textures_) renderer_.DestroyTexture(cached.handle);
    renderer_.DestroyTexture(ringTexture_);
    renderer_.DestroyTexture(discTexture_);
}

void UIRenderer::FreeForgottenTextures() {
    const UITextureRegistry& registry = UITextureRegistry::Instance();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (registry.GetTexture(it->first) == nullptr) {
            renderer_.DestroyTexture(it->second.handle);
            ++stats_.freed;
            // erase returns the next entry, so only the other branch advances the iterator.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

TextureHandle UIRenderer::TextureFor(UITextureId id) {
    if (id == 0) return {};
    UITextureRegistry& registry = UITextureRegistry::Instance();
    const UITextureRegistry::Texture* t = registry.GetTexture(id);
    if (t == nullptr) return {};
    auto it = textures_.find(id);
    // Checked before the released pixels on purpose: an image whose pixels are gone still draws
    // from its cached texture as long as its version has not changed.
    if (it != textures_.end() && it->second.version == t->version) return it->second.handle;
    if (t->pixelsReleased) {
        // Freed after another renderer uploaded it: nothing to upload from.
        if (warnedReleased_.insert(id).second) {
            Debug::LogError("UIRenderer: the pixels of UI image '" + t->name +
                            "' were freed after an upload elsewhere; it draws as plain colour");
        }
        return {};
    }
    const TextureHandle handle = Upload(id, *t);
    // Pixels are given up only once a valid texture holds them; after a failed upload they stay in
    // the registry.
    if (registry.FreesUploadedPixels() && handle.IsValid()) registry.ReleasePixels(id);
    return handle;
}

TextureHandle UIRenderer::Upload(UITextureId id, const UITextureRegistry::Texture& t) {
    const auto [it, added] = textures_.try_emplace(id);
    Cached& c = it->second;
    // Same size and format means the existing texture can be refilled in place and its handle
    // stays the same. A 256x256 image that becomes 512x256 takes the other path and gets a new
    // handle.
    if (!added && c.width == t.width && c.height == t.height && c.format == t.format) {
        renderer_.UpdateTexture(c.handle, t.pixels.data());
    } else {
        // New, or a new size or layout that cannot be poured into the old texture.
        if (!added) renderer_.DestroyTexture(c.handle);
        c.handle = renderer_.CreateTexture(t.width, t.height, t.pixels.data(), ToRendererFormat(t.format),
                                           OptionsFor(t.format));
        c.width = t.width;
        c.height = t.height;
        c.format = t.format;
    }
    c.version = t.version;
    // A texture rebuilt at a new size counts as an update, because its id was already cached.
    if (added) {
        ++stats_.uploads;
    } else {
        ++stats_.updates;
    }
    return c.handle;
}

void UIRenderer::DrawList(const UIDrawList& list) {
    // Before anything is queued: a texture freed after being queued would be drawn as nothing.
    FreeForgottenTextures();
    const std::vector<UIDrawList::Material>& materials = list.Materials();
    Renderer::UIQuadCorners out;
    for (const UIDrawList::Quad& q : list.Quads()) {
        for (int i = 0; i < 4; ++i) {
            out.position[i] = q.pos[i];
            out.uv[i] = q.uv[i];
        }
        out.texture = TextureFor(q.texture);
        out.colour = q.color;
        out.mode =
            q.kind == UIDrawList::Kind::Text ? Renderer::UIQuadMode::Text : Renderer::UIQuadMode::Image;
        out.edge = q.edge;
        // out is reused for every quad, so grayscale and clip are set afresh each time; otherwise
        // a plain quad would inherit them from the one before it.
        out.grayscaleAmount = 0.0f;
        // An index outside the list, such as a negative one, means no material: the quad is drawn
        // without grayscale.
        if (q.material >= 0 && q.material < static_cast<int>(materials.size())) {
            const UIDrawList::Material& m = materials[static_cast<std::size_t>(q.material)];
            out.grayscaleAmount = m.Get(kGrayscaleParameter, 0.0f);
            if (!m.shader.empty() && warnedShaders_.insert(m.shader).second) {
                Debug::Log("UIRenderer: no UI shader named '" + m.shader +
                           "'; drawing with the plain UI shader and its floats");
            }
        }
        if (q.hasClip) {
            // The list stores the clip as two corners, the renderer wants a corner and a size:
            // (10, 20, 110, 60) becomes x 10, y 20, width 100, height 40.
            out.clip = Renderer::UIRect{q.clip.x, q.clip.y, q.clip.z - q.clip.x, q.clip.w - q.clip.y};
        } else {
            out.clip.reset();
        }
        renderer_.DrawUIQuad(out);
    }
}

TextureHandle UIRenderer::JoystickTexture(const char* name, TextureHandle& slot) {
    if (slot.IsValid()) return slot;
    const std::optional<PixelImage> image = PictureLibrary::Generate(name, kJoystickTexturePixels);
    // The slot stays invalid when no picture could be generated, so the next call tries again.
    if (!image) return {};
    Renderer::TextureOptions o;
    o.mipmaps = true;
    slot = renderer_.CreateTexture(image->width, image->height, image->pixels.data(),
                                   Renderer::TextureFormat::Rgba8, o);
    return slot;
}

// Fills the same slots that DrawJoystick reads; calling it again does nothing once both are valid.
void UIRenderer::WarmUp() {
    JoystickTexture("ring", ringTexture_);
    JoystickTexture("circle", discTexture_);
}

void UIRenderer::DrawJoystick(const Joystick& stick) {
    if (!stick.IsVisible()) return;
    const auto disc = [&](glm::vec2 centre, float radius, TextureHandle texture, glm::vec4 colour) {
        Renderer::UIQuad q;
        q.rect = {centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
        q.texture = texture;
        q.colour = colour;
        renderer_.DrawUIQuad(q);
    };
    const float r = stick.Radius();
    // With the default look and a radius of 100, the edge is 6: dark rings at 116 and 104 go under
    // the white ring at 110, and a dark disc of 51 under the handle of 45. The dark shapes must be
    // submitted first, or they would cover the light ones.
    const float edge = r * joystickLook.outlineWidth;
    const TextureHandle ring = JoystickTexture("ring", ringTexture_);
    const TextureHandle circle = JoystickTexture("circle", discTexture_);
    // The ring's dark edge: the ring line drawn just outside and just inside the white one.
    disc(stick.BaseCenter(), r * joystickLook.baseRadius + edge, ring, joystickLook.outlineColour);
    disc(stick.BaseCenter(), r * joystickLook.baseRadius - edge, ring, joystickLook.outlineColour);
    disc(stick.BaseCenter(), r * joystickLook.baseRadius, ring, joystickLook.baseColour);
    disc(stick.HandleCenter(), r * joystickLook.handleRadius + edge, circle, joystickLook.outlineColour);
    disc(stick.HandleCenter(), r * joystickLook.handleRadius, circle, joystickLook.handleColour);
}

void UIRenderer::Draw() {
    // Without a current engine the joysticks are skipped, but the canvases are still built and
    // drawn.
    if (Engine* engine = Engine::CurrentOrNull()) {
        for (OnScreenJoystick* j : engine->FindObjectsOfType<OnScreenJoystick>()) DrawJoystick(j->Stick());
    }
    // Built into the member rather than a local so that LastList can show it after the draw.
    Canvas::BuildAll(list_);
    DrawList(list_);
}

}  // namespace eng
