#pragma once
// The developer keys of --dev runs, all in one place. None of them is a key that steers or leaps (WASD,
// the arrows, Space), so playing a developer build never fires one by accident; the README lists them.

#include <array>

#include "platform/input/InputEvent.h"

namespace brawl {

struct DevKeys {
    static constexpr eng::Key WinLevel = eng::Key::E;       // the boss dies: the level is won
    static constexpr eng::Key HatKeepWindow = eng::Key::H;  // shows the hat keep window
    static constexpr eng::Key Airstrike = eng::Key::J;      // hands the hero the airstrike
    static constexpr eng::Key GravityPush = eng::Key::G;    // sv_gravity pushes its body forward
    static constexpr eng::Key TestLauncher = eng::Key::K;   // TEMP_GUN launches its bullet

    static constexpr std::array<eng::Key, 5> All{WinLevel, HatKeepWindow, Airstrike, GravityPush,
                                                 TestLauncher};
};

}  // namespace brawl
