#pragma once
// The game's own pictures, drawn with the engine's sprite rasteriser and added to its picture library
// under the names scenes and effects use: "coin", "heart", "star", "check", "lock", "arrow_left",
// "arrow_right", "arrow_up", "arrow_down" and "hand" (a pointing hand, fingertip at the top centre).
// Icons carry their own friendly colours with a dark outline.

namespace brawl {

// Adds every picture to the library; call at start-up, before the UI pictures are drawn.
void RegisterGamePictures();

}  // namespace brawl
