#pragma once
// The base of every heavy weapon the hero can raise against the boss (the rocket gun, the minigun, the
// airstrike), and what the weapons share: where the boss is to be struck, and the gameplay root that
// hosts the routines that must outlive a lowered weapon.

#include "boss/Boss.h"
#include "player/IRwKiller.h"

namespace brawl {

class GameRoot;

// A heavy weapon (see the top of this file). The kinds say how they fire.
class RWKiller : public IRwKiller {
public:
    // The level's boss as the weapons strike it, or null (no level, or a boss of another kind).
    static Boss* TargetBoss();
    // The point the weapons aim at: the boss's HitPoint, else its own node; null with no boss.
    static eng::Transform* TargetPoint();
    // The level's gameplay root, or null.
    static GameRoot* Root();
};

}  // namespace brawl
