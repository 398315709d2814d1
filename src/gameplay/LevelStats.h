#pragma once
// Per-level counters reported with the level-finish analytics event.

namespace brawl {

// Shots and hits of the level being played; reset when a level is built.
class LevelStats {
public:
    static inline int PlayerShootCount = 0;  // attacks of the hero
    static inline int HpLoseCount = 0;       // times the hero lost hit points
    static inline int BossShootCount = 0;    // attacks of the boss

    static void Reset() {
        PlayerShootCount = 0;
        HpLoseCount = 0;
        BossShootCount = 0;
    }
};

}  // namespace brawl
