#pragma once
// The run's one random source (kept in the current run context). The binary seeds it from the clock or
// from --seed N; tests seed it.
// Every random choice of the game and the engine draws from here, so a seed replays a run.
//
// Portable replays: the generator is std::mt19937_64, whose every output the C++ standard fixes for a
// given seed, but the standard's distributions (uniform_int_distribution and its siblings) leave their
// arithmetic to each standard library and differ between them, so a seed recorded on a desktop would
// not replay on a phone. Every draw therefore goes through the small distributions below, which are
// defined here in full and give the same numbers everywhere. Nothing in the game may draw through a
// std distribution.

#include <cstdint>
#include <random>

namespace eng {

// Distributions over any generator that returns 64 uniformly random bits per call (operator()).
// Each is defined here in full, so a sequence of draws is the same on every platform and compiler.
namespace Distribution {

// Uniform in [0, 1): the top 53 bits of one draw, on an even grid of 2^-53; never 1.
template <class Generator>
double Unit(Generator& generator) {
    return static_cast<double>(static_cast<std::uint64_t>(generator()) >> 11) * (1.0 / 9007199254740992.0);
}

// Uniform integer in [minInclusive, maxInclusive], without bias: draws below 2^64 mod span are
// rejected and drawn again (at most a few draws, on average fewer than two even for the worst span),
// then the draw is reduced modulo the span. Returns minInclusive when the range is empty or inverted.
template <class Generator>
std::int64_t UniformInt(Generator& generator, std::int64_t minInclusive, std::int64_t maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(maxInclusive) - static_cast<std::uint64_t>(minInclusive) + 1u;
    std::uint64_t draw = static_cast<std::uint64_t>(generator());
    if (span != 0) {  // span 0: the whole 64-bit range, every draw is fair as it is
        const std::uint64_t rejectBelow = (0u - span) % span;
        while (draw < rejectBelow) draw = static_cast<std::uint64_t>(generator());
        draw %= span;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(minInclusive) + draw);
}

// Uniform float between the bounds: minInclusive + (maxInclusive - minInclusive) * Unit, computed in
// double and rounded once to float (so maxInclusive itself can come out of the rounding). Returns
// minInclusive when the range is empty or inverted.
template <class Generator>
float UniformFloat(Generator& generator, float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    const double t = Unit(generator);
    return static_cast<float>(static_cast<double>(minInclusive) +
                              (static_cast<double>(maxInclusive) - static_cast<double>(minInclusive)) * t);
}

// True with probability `chance` (clamped to [0, 1]): one Unit draw below the chance.
template <class Generator>
bool Chance(Generator& generator, double chance) {
    return Unit(generator) < chance;
}

}  // namespace Distribution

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
    // True with probability `chance`.
    static bool Chance(double chance);

    // The generator itself, for the Distribution functions above; never hand it to a std distribution.
    static std::mt19937_64& Engine();
};

}  // namespace eng
