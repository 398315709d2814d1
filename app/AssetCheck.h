#pragma once
// The second half of `brawl --check-assets`: after every file has been read and checked on its own, the
// game itself runs over the data headless — every template copied into a scene, every scene loaded and
// every level of the level list built — so data that reads well but cannot be played fails the check too.

#include <filesystem>
#include <string>

namespace brawl {

// "" when everything could be built; otherwise the first problem, naming the file and field. Expects
// the game's types registered; runs in a headless run of its own over the designer data at `root`.
std::string PlayThroughAssets(const std::filesystem::path& root);

}  // namespace brawl
