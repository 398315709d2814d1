/*
 * Hands out numeric ids for images and sprites; names resolve to ids through the maps, and ids
 * index the vectors. An id is base + index + 1, which leaves 0 for "none". Entries are removed
 * only by Clear(), so an id stays valid until then. Adding a known name again overwrites its entry
 * in place, and holders of the id see the new content. An image must be added before its sprites,
 * because AddSprite() checks and normalises the region against the image's size.
 */
#include "platform/ui/UITextureRegistry.h"

#include "platform/base/Log.h"
#include "platform/ui/text/Font.h"

namespace eng {

UITextureRegistry& UITextureRegistry::Instance() {
    static UITextureRegistry registry;
    return registry;
}

UITextureId UITextureRegistry::AddTexture(std::string name, int width, int height, Format format,
                                          std::vector<std::uint8_t> pixels) {
    const std::size_t channels = format == Format::RGBA8 ? 4 : 1;
    // The sign tests come before the casts, which would turn a negative size into a huge one. A
    // 4x2 RGBA8 image needs 4 * 2 * 4 = 32 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {
        Debug::LogError("UI texture '" + name + "': " + std::to_string(pixels.size()) +
                        " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                        " image");
        return 0;
    }
    if (const UITextureId existing = FindTexture(name); existing != 0) {
        // With a base of 5, id 7 is slot 1. Sprites of this image are not touched: their UVs keep
        // the values worked out from the size it had when they were added.
        Texture& t = textures_[existing - textureBase_ - 1];
        t.width = width;
        t.height = height;
        t.format = format;
        t.pixels = std::move(pixels);
        t.pixelsReleased = false;
        ++t.version;
        return existing;
    }
    Texture t;
    t.name = std::move(name);
    t.width = width;
    t.height = height;
    t.format = format;
    t.pixels = std::move(pixels);
    return Insert(std::move(t));
}

UITextureId UITextureRegistry::Insert(Texture t) {
    // Copied before the move below empties t, since the map still needs it as a key.
    std::string name = t.name;
    textures_.push_back(std::move(t));
    // Read after the push, so the count includes the new entry: the first image on base 0 gets id
    // 1.
    const auto id = static_cast<UITextureId>(textureBase_ + textures_.size());
    textureByName_[std::move(name)] = id;
    return id;
}

const UITextureRegistry::Texture* UITextureRegistry::GetTexture(UITextureId id) const {
    // The first test rejects 0 and ids from before a Clear(), and keeps the unsigned subtraction
    // from wrapping. The returned pointer leads into the vector, so a later insertion may
    // invalidate it.
    if (id <= textureBase_ || id - textureBase_ > textures_.size()) return nullptr;
    return &textures_[id - textureBase_ - 1];
}

void UITextureRegistry::ReleasePixels(UITextureId id) {
    if (id <= textureBase_ || id - textureBase_ > textures_.size()) return;
    Texture& t = textures_[id - textureBase_ - 1];
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(t.pixels);
    t.pixelsReleased = true;
}

UITextureId UITextureRegistry::FindTexture(std::string_view name) const {
    const auto it = textureByName_.find(std::string(name));
    return it == textureByName_.end() ? 0 : it->second;
}

UITextureId UITextureRegistry::FontAtlas(const Font& font) {
    // The bake size is part of the name, so one font file baked at 32 and at 64 gets two images.
    const std::string name = "font:" + font.Path() + "@" + std::to_string(static_cast<int>(font.BakeSize()));
    if (const UITextureId id = FindTexture(name); id != 0) return id;
    if (font.Atlas().empty()) {
        // Taken by this registry before a Clear, and freed after its upload: listed as freed, so the
        // renderer says so once and draws the text's quads in plain colour.
        Texture t;
        t.name = name;
        t.width = font.AtlasWidth();
        t.height = font.AtlasHeight();
        t.format = Format::Alpha8;
        t.pixelsReleased = true;
        return Insert(std::move(t));
    }
    return AddTexture(name, font.AtlasWidth(), font.AtlasHeight(), Format::Alpha8,
                      freesUploadedPixels_ ? font.TakeAtlas() : font.Atlas());
}

UISpriteId UITextureRegistry::AddSprite(std::string name, UITextureId texture, glm::ivec4 region,
                                        glm::vec4 border, float pixelsPerUnit) {
    const Texture* t = GetTexture(texture);
    if (t == nullptr) {
        Debug::LogError("UI sprite '" + name + "': no texture with id " + std::to_string(texture));
        return 0;
    }
    // z and w are a width and a height, not a far corner.
    if (region.x < 0 || region.y < 0 || region.z <= 0 || region.w <= 0 || region.x + region.z > t->width ||
        region.y + region.w > t->height) {
        Debug::LogError("UI sprite '" + name + "': region lies outside the " + std::to_string(t->width) +
                        "x" + std::to_string(t->height) + " image '" + t->name + "'");
        return 0;
    }
    Sprite s;
    // Copied, not moved: the lookup, and for a new sprite the map key, still need the name.
    s.name = name;
    s.texture = texture;
    const glm::vec2 size(static_cast<float>(t->width), static_cast<float>(t->height));
    // A region (32, 0, 16, 16) of a 64x64 image gives UVs (0.5, 0) to (0.75, 0.25).
    s.uvMin = glm::vec2(static_cast<float>(region.x), static_cast<float>(region.y)) / size;
    s.uvMax =
        glm::vec2(static_cast<float>(region.x + region.z), static_cast<float>(region.y + region.w)) / size;
    s.size = glm::vec2(static_cast<float>(region.z), static_cast<float>(region.w));
    s.border = border;
    s.pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    if (const UISpriteId existing = FindSprite(name); existing != 0) {
        sprites_[existing - spriteBase_ - 1] = std::move(s);
        return existing;
    }
    sprites_.push_back(std::move(s));
    const auto id = static_cast<UISpriteId>(spriteBase_ + sprites_.size());
    spriteByName_[std::move(name)] = id;
    return id;
}

UISpriteId UITextureRegistry::AddSprite(std::string name, UITextureId texture) {
    const Texture* t = GetTexture(texture);
    // The empty region is not what fails here: the other overload checks the texture first, so it
    // logs the unknown id and returns 0.
    if (t == nullptr) return AddSprite(std::move(name), texture, glm::ivec4(0));
    return AddSprite(std::move(name), texture, glm::ivec4(0, 0, t->width, t->height));
}

const UITextureRegistry::Sprite* UITextureRegistry::GetSprite(UISpriteId id) const {
    if (id <= spriteBase_ || id - spriteBase_ > sprites_.size()) return nullptr;
    return &sprites_[id - spriteBase_ - 1];
}

UISpriteId UITextureRegistry::FindSprite(std::string_view name) const {
    const auto it = spriteByName_.find(std::string(name));
    return it == spriteByName_.end() ? 0 : it->second;
}

void UITextureRegistry::Clear() {
    // The bases must grow before the vectors are emptied, as they need the old counts. After three
    // images on base 0 the next id is 4, and ids 1 to 3 find nothing.
    textureBase_ += static_cast<UITextureId>(textures_.size());
    spriteBase_ += static_cast<UISpriteId>(sprites_.size());
    textures_.clear();
    sprites_.clear();
    textureByName_.clear();
    spriteByName_.clear();
    freesUploadedPixels_ = false;
}

}  // namespace eng
