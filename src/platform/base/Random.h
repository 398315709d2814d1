#pragma once
// The run's one random source (kept in the current run context). The binary seeds it from the clock or
// from --seed N; tests seed it.
// Every random choice of the game and the engine draws from here, so a seed replays a run.

#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Seeds from the clock; returns the seed used so it can be logged and replayed.
    static std::uint64_t SeedFromClock();
    static std::uint64_t CurrentSeed();
    // A seed taken from the clock, for a run that was given none (touches no run).
    static std::uint64_t ClockSeed();

    // Uniform in [0, 1).
    static double Value();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);

    static std::mt19937_64& Engine();
};

}  // namespace eng
