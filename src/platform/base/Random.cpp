/*
 * Draws random numbers from the generator held by the current run, so a run must be current before
 * any call here. Draws pass through Engine, which seeds from the clock if nothing has seeded the
 * run yet.
 */
#include "platform/base/Random.h"

#include <cassert>
#include <chrono>

#include "platform/base/RunContext.h"

namespace eng {
namespace {

// The current run's generator: each run (the app's, every test's) has its own seed and sequence.
RandomState& RandomOfRun() {
    RunContext* run = RunContext::Current();
    assert(run != nullptr && "random numbers are drawn outside any run");
    return run->random;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    RandomState& s = RandomOfRun();
    s.seed = seed;
    s.seeded = true;
    s.engine.seed(seed);
}

std::uint64_t Random::ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

std::uint64_t Random::SeedFromClock() {
    Seed(ClockSeed());
    return RandomOfRun().seed;
}

// Never seeds by itself, so ask after seeding or after the first draw.
std::uint64_t Random::CurrentSeed() {
    return RandomOfRun().seed;
}

std::mt19937_64& Random::Engine() {
    RandomState& s = RandomOfRun();
    if (!s.seeded) SeedFromClock();
    return s.engine;
}

double Random::Value() {
    return Distribution::Unit(Engine());
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, leaving the sequence where it was. Otherwise
    // Range(3, 6) asks for 3 to 5 inclusive.
    if (maxExclusive <= minInclusive) return minInclusive;
    return static_cast<int>(Distribution::UniformInt(Engine(), minInclusive, std::int64_t{maxExclusive} - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return Distribution::UniformFloat(Engine(), minInclusive, maxInclusive);
}

bool Random::Chance(double chance) {
    // Uses up one draw even when the chance is 0 or 1.
    return Distribution::Chance(Engine(), chance);
}

}  // namespace eng
