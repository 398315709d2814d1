#pragma once
// Per-level counters reported with the level-finish analytics event.

#include "platform/base/RunContext.h"

namespace brawl {

// Shots and hits of the level being played (each run keeps its own); reset when a level is built.
class LevelStats {
public:
    static inline eng::PerRun<int, struct PlayerShootCountTag> PlayerShootCount;  // attacks of the hero
    // Throws of the hero that struck the boss.
    static inline eng::PerRun<int, struct PlayerHitCountTag> PlayerHitCount;
    static inline eng::PerRun<int, struct HpLoseCountTag> HpLoseCount;  // times the hero lost hit points
    static inline eng::PerRun<int, struct BossShootCountTag> BossShootCount;  // attacks of the boss
    static inline eng::PerRun<int, struct CoinPickupsTag> CoinPickups;        // coins the hero took

    static void Reset() {
        PlayerShootCount = 0;
        PlayerHitCount = 0;
        HpLoseCount = 0;
        BossShootCount = 0;
        CoinPickups = 0;
    }
};

}  // namespace brawl
