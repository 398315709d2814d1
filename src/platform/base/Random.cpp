#include "platform/base/Random.h"

#include <chrono>

namespace eng {
namespace {

struct RandomState {
    std::uint64_t seed = 0;
    bool seeded = false;
    std::mt19937_64 engine;
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    RandomState& s = State();
    s.seed = seed;
    s.seeded = true;
    s.engine.seed(seed);
}

std::uint64_t Random::SeedFromClock() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Seed(static_cast<std::uint64_t>(now));
    return State().seed;
}

std::uint64_t Random::CurrentSeed() {
    return State().seed;
}

std::mt19937_64& Random::Engine() {
    RandomState& s = State();
    if (!s.seeded) SeedFromClock();
    return s.engine;
}

double Random::Value() {
    // 53 random bits give every double in [0, 1) on an even grid; never returns 1.
    return static_cast<double>(Engine()() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    double t = Value();
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

}  // namespace eng
