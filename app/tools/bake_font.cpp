// Bakes the game's font atlas at build time into a folder the game reads first (beside the binary), so
// no player ever waits for the distance-field bake:   brawl_bake_font <folder>
// A valid atlas already in the folder is kept; a missing or damaged one is baked again.

#include <cstdio>

#include "platform/ui/text/Font.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!eng::Font::BakeInto(eng::Font::Settings{}, argv[1], &error)) {
        std::fprintf(stderr, "brawl_bake_font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
