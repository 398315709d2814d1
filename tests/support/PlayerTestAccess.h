#pragma once
// Sets up the hero's private run-time state that a test needs as its starting point (hurt, or some throws
// into a run), where reaching it through play would only make the test longer and less clear.

#include "player/Player.h"

namespace brawl {

struct PlayerTestAccess {
    static void SetHitPoints(Player& hero, int hp) { hero.Hp = hp; }
    static void SetCombo(Player& hero, int throws) { hero.ComboAttacks = throws; }
};

}  // namespace brawl
