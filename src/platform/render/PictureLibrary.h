#pragma once
// The game's generated pictures by name, for the two places that pick art by name: UI images (sprites in
// the UITextureRegistry) and particle effects (a texture field). Every SpriteGenerator shape is here under
// its own name ("coin", "panel", "circle", ...), plus the soft shapes effects and the joystick need:
//   "soft_dot"  round white glow fading to the rim (dust, smoke, glows)
//   "spark"     four-pointed white glint (hit sparks)
//   "puff"      lumpy soft cloud (dust puffs, smoke)
//   "ring"      thin anti-aliased white circle line (the joystick base)
// All are white or self-coloured with straight alpha; tint them with the sprite or particle colour.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/sprites/PixelImage.h"
#include "platform/ui/sprites/SpriteGenerator.h"

namespace eng {

class UITextureRegistry;

// Named generated pictures: a catalogue the engine fills with its generic pieces and the game extends with
// its own art at start-up.
class PictureLibrary {
public:
    // Draws a picture `size` pixels square. Called from a worker thread while the window opens, so it
    // must only compute (no shared state).
    using Maker = std::function<SpriteGenerator::Sprite(int size)>;

    // Adds a picture to the catalogue, or replaces the one of that name. `uiSize` is its pixels per side
    // in the UI atlas.
    static void Add(std::string name, Maker maker, int uiSize = 128);
    // Pixels of a named picture, size x size (clamped to 4..1024), or nothing for an unknown name.
    static std::optional<PixelImage> Generate(std::string_view name, int size);
    // Every name Generate knows, in the order they were added.
    static std::vector<std::string> Names();
    // Registers every picture as a sprite of the same name (nine-slice borders for panels and bars), all
    // cut from one atlas texture so a screen of them draws in few batches. Names already registered are
    // left alone, so the game can replace any of them with its own art first.
    static void RegisterUISprites(UITextureRegistry& registry);
    // Drawing the whole catalogue takes tens of milliseconds: start it on a worker thread (before the
    // window opens), and install the result where the first UI is drawn. Install without a start draws
    // on the spot; a second install finds nothing left to do. A headless run never draws, so it never
    // starts or installs them.
    static void StartUISprites();
    static void InstallUISprites(UITextureRegistry& registry);
    // Pixels per side of a picture in the UI atlas (what Add was given; 128 for unknown names).
    static int UISize(std::string_view name);
};

}  // namespace eng
