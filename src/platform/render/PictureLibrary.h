#pragma once
// The game's generated pictures by name, for the two places that pick art by name: UI images (sprites in
// the UITextureRegistry) and particle effects (a texture field). Every SpriteGenerator shape is here under
// its own name ("coin", "panel", "circle", ...), plus the soft shapes effects and the joystick need:
//   "soft_dot"  round white glow fading to the rim (dust, smoke, glows)
//   "spark"     four-pointed white glint (hit sparks)
//   "puff"      lumpy soft cloud (dust puffs, smoke)
//   "ring"      thin anti-aliased white circle line (the joystick base)
// All are white or self-coloured with straight alpha; tint them with the sprite or particle colour.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/sprites/PixelImage.h"

namespace eng {

class UITextureRegistry;

// Named generated pictures.
class PictureLibrary {
public:
    // Pixels of a named picture, size x size (clamped to 4..1024), or nothing for an unknown name.
    static std::optional<PixelImage> Generate(std::string_view name, int size);
    // Every name Generate knows.
    static const std::vector<std::string>& Names();
    // Registers every picture as a sprite of the same name (nine-slice borders for panels and bars), all
    // cut from one atlas texture so a screen of them draws in few batches. Names already registered are
    // left alone, so the game can replace any of them with its own art first.
    static void RegisterUISprites(UITextureRegistry& registry);
    // Pixels per side of a picture in the UI atlas: 96 for nine-sliced window pieces, 256 for the circle
    // (it also wipes the whole screen), 8 for the white square, 128 for everything else.
    static int UISize(std::string_view name);
};

}  // namespace eng
