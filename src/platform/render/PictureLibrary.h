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

#include <glm/vec2.hpp>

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

    // Adds a picture to the catalogue, or replaces the one of that name. `uiSize` is its canvas units
    // per side in the UI (its pixels in the UI atlas at density 1).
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
    // `density` is the pixels per canvas unit the pictures are drawn at (DensityFor the screen): a
    // screen at half the reference size gets pictures of half the pixels per side, a quarter of the
    // memory, drawn close to 1:1 rather than shrunk. Their sprites say so (pixelsPerUnit), so sizes and
    // nine-slice borders stay the same in canvas units.
    static void StartUISprites(float density = 1.0f);
    static void InstallUISprites(UITextureRegistry& registry);
    // Keeps the pictures at the density of a screen whose size changed (a resized window): once per
    // frame, cheap while nothing changes. A new density starts a redraw on a worker; a later call pours
    // it into the same atlas image and sprites (same ids, new regions), so pictures are never left
    // blurred after the window grows, nor big after it shrinks.
    static void FollowScreen(glm::vec2 screen, UITextureRegistry& registry);
    // The density for a screen: the largest scale a canvas of `reference` can have on it (its width or
    // its height ratio, whatever its match), rounded up to an eighth, between kMinDensity and 1 (never
    // drawn larger than designed).
    static float DensityFor(glm::vec2 screen, glm::vec2 reference = glm::vec2(1080.0f, 1920.0f));
    static constexpr float kMinDensity = 0.25f;
    // Canvas units per side of a picture in the UI (what Add was given; 128 for unknown names), which is
    // also its pixels in the UI atlas at density 1.
    static int UISize(std::string_view name);
};

}  // namespace eng
