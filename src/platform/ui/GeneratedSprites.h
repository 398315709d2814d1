#pragma once
// Registers the game's generated pictures (coin, heart, star, check, lock, arrows, hand, panels, bars,
// circle, white square) in the UI's texture registry under their names ("coin", "panel", ...), so
// designer data can name them as sprites. Called once at start-up; cheap (small images, drawn once).

namespace eng {

void RegisterGeneratedSprites();

}  // namespace eng
