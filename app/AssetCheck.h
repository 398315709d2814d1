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

// The last part of the check: every level of the level list played headless by the bot, each in a run of
// its own from a fresh save, with a few minutes of game time. "" when every level ended paying 0 coins or
// more; otherwise the first level that did not end, ended taking coins, or met bad data, with its file.
std::string PlayLevelsByBot(const std::filesystem::path& root);

}  // namespace brawl
