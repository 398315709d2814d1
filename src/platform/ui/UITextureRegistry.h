#pragma once
// The CPU images the UI draws from and the sprites cut out of them. Widgets name sprites; the renderer
// uploads each image once (and again whenever its version grows) and draws UIDrawList quads with the
// image's id. Id 0 is "no texture": the renderer draws such quads in plain colour.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {

class Font;

using UITextureId = std::uint32_t;
using UISpriteId = std::uint32_t;  // 0 is "no sprite"

// Registry of UI images and sprites; one shared instance serves the whole run.
class UITextureRegistry {
public:
    // Pixel layout of an image, rows from the top. Alpha8 is one byte per pixel: font distance fields
    // and masks, sampled as coverage (text) or alpha.
    enum class Format : std::uint8_t { RGBA8, Alpha8 };

    struct Texture {
        std::string name;
        int width = 0;
        int height = 0;
        Format format = Format::RGBA8;
        std::vector<std::uint8_t> pixels;
        std::uint32_t version = 1;  // grows on every replacement of the pixels
        // The pixels were freed once the run's one renderer held them (ReleasePixels); `pixels` is empty
        // until a replacement brings new ones.
        bool pixelsReleased = false;
    };

    // A region of an image. UVs are 0..1 with v down (row 0 of the pixels is v 0).
    struct Sprite {
        std::string name;
        UITextureId texture = 0;
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{1.0f};
        glm::vec2 size{0.0f};  // pixels of the region
        // Nine-slice borders in pixels: left, bottom, right, top. All zero: no slicing.
        glm::vec4 border{0.0f};
        float pixelsPerUnit = 1.0f;  // sprite pixels per canvas unit, default 1
    };

    static UITextureRegistry& Instance();

    // Adds an image, or replaces the pixels of the one with the same name (keeping its id, bumping its
    // version). Returns 0 and logs when the pixel count does not match the size and format.
    UITextureId AddTexture(std::string name, int width, int height, Format format,
                           std::vector<std::uint8_t> pixels);
    const Texture* GetTexture(UITextureId id) const;
    // Frees the CPU copy of an image's pixels, keeping its name, size, version and sprites. For a run
    // whose one renderer has uploaded the image and never needs the pixels again (the windowed game);
    // a later replacement of the image brings new pixels. Unknown ids are ignored.
    void ReleasePixels(UITextureId id);
    // When on, the renderer frees each image's pixels once it has uploaded them (ReleasePixels), and a
    // font's atlas is taken from the font rather than copied, so no CPU copy of a drawn picture is left.
    // For the windowed game, whose one renderer lives as long as the run. Off by default, and again after
    // Clear: another renderer of the same registry could not upload a freed image, and draws it in
    // plain colour, saying so once.
    void SetFreesUploadedPixels(bool on) { freesUploadedPixels_ = on; }
    bool FreesUploadedPixels() const { return freesUploadedPixels_; }
    UITextureId FindTexture(std::string_view name) const;
    // The image of a font's distance-field atlas, added on first use (named after the font's file).
    UITextureId FontAtlas(const Font& font);

    // A sprite over a pixel region (x, y from the image's top-left, w, h in pixels). Replaces a sprite of
    // the same name (keeping its id). Returns 0 and logs when the texture is unknown or the region lies
    // outside it.
    UISpriteId AddSprite(std::string name, UITextureId texture, glm::ivec4 region,
                         glm::vec4 border = glm::vec4(0.0f), float pixelsPerUnit = 1.0f);
    // A sprite covering a whole image.
    UISpriteId AddSprite(std::string name, UITextureId texture);
    const Sprite* GetSprite(UISpriteId id) const;
    UISpriteId FindSprite(std::string_view name) const;

    std::size_t TextureCount() const { return textures_.size(); }
    std::size_t SpriteCount() const { return sprites_.size(); }
    // Forgets everything (tests, a full reload). Ids are not reused afterwards.
    void Clear();

private:
    // Lists a new image under its name.
    UITextureId Insert(Texture t);

    std::vector<Texture> textures_;  // id - 1 indexes here
    std::vector<Sprite> sprites_;
    std::unordered_map<std::string, UITextureId> textureByName_;
    std::unordered_map<std::string, UISpriteId> spriteByName_;
    UITextureId textureBase_ = 0;  // ids of earlier registries (before Clear) are never handed out again
    UISpriteId spriteBase_ = 0;
    bool freesUploadedPixels_ = false;
};

}  // namespace eng
