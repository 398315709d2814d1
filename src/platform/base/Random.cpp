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
    return Distribution::Unit(Engine());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return static_cast<int>(Distribution::UniformInt(Engine(), minInclusive, std::int64_t{maxExclusive} - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return Distribution::UniformFloat(Engine(), minInclusive, maxInclusive);
}

bool Random::Chance(double chance) {
    return Distribution::Chance(Engine(), chance);
}

}  // namespace eng
