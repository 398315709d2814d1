// Cost of the run's random source: every random choice of a frame draws from it.
#include <benchmark/benchmark.h>

#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

static void BM_RandomValue(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // the source belongs to a run
    eng::Random::Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Random::Value());
}
BENCHMARK(BM_RandomValue);
