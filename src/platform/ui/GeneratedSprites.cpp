#include "platform/ui/GeneratedSprites.h"

#include <string>

#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/sprites/SpriteGenerator.h"

namespace eng {
namespace {

// Pixel size per picture: icons at 128, window pieces at 96 (they are nine-sliced), the wipe circle
// larger so it stays smooth when it covers the screen.
int SizeOf(SpriteGenerator::Shape shape) {
    switch (shape) {
        case SpriteGenerator::Shape::Panel:
        case SpriteGenerator::Shape::ProgressFrame:
        case SpriteGenerator::Shape::ProgressFill:
            return 96;
        case SpriteGenerator::Shape::Circle:
            return 256;
        case SpriteGenerator::Shape::WhiteSquare:
            return 8;
        default:
            return 128;
    }
}

}  // namespace

void RegisterGeneratedSprites() {
    UITextureRegistry& registry = UITextureRegistry::Instance();
    for (int i = 0; i < static_cast<int>(SpriteGenerator::Shape::Count); ++i) {
        const auto shape = static_cast<SpriteGenerator::Shape>(i);
        const std::string name(SpriteGenerator::Name(shape));
        if (registry.FindSprite(name) != 0) continue;
        SpriteGenerator::Sprite sprite = SpriteGenerator::Generate(shape, SizeOf(shape));
        const int w = sprite.image.width;
        const int h = sprite.image.height;
        const UITextureId texture =
            registry.AddTexture(name, w, h, UITextureRegistry::Format::RGBA8, std::move(sprite.image.pixels));
        // The registry's borders run left, bottom, right, top.
        const glm::vec4 border(sprite.border.left, sprite.border.bottom, sprite.border.right,
                               sprite.border.top);
        registry.AddSprite(name, texture, glm::ivec4(0, 0, w, h), border);
    }
}

}  // namespace eng
