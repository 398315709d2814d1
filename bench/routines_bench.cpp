// Cost of the routine scheduler's frame tick: what the frame loop pays for the game's waiting routines.
#include <benchmark/benchmark.h>

#include "platform/async/RoutineScheduler.h"
#include "platform/async/Wait.h"

namespace {

eng::Co EveryFrame(int* counter) {
    for (;;) {
        co_await eng::Wait::NextFrame();
        ++*counter;
    }
}

eng::Co EveryTenthOfASecond(int* counter) {
    for (;;) {
        co_await eng::Wait::Seconds(0.1f);
        ++*counter;
    }
}

eng::Co LongUnscaled(int* counter) {
    co_await eng::Wait::UnscaledSeconds(1.0e9f);
    ++*counter;
}

eng::Co UntilFlag(const bool* flag, int* counter) {
    auto raised = [flag] { return *flag; };
    co_await eng::Wait::Until(raised);
    ++*counter;
}

eng::Co EveryStep(int* counter) {
    for (;;) {
        co_await eng::Wait::NextFixedStep();
        ++*counter;
    }
}

eng::FrameTime Tick(eng::FrameTime t) {
    t.deltaTime = t.unscaledDeltaTime = 0.02f;
    t.time += 0.02;
    t.unscaledTime += 0.02;
    ++t.frameCount;
    return t;
}

// 1,000 routines, 200 of each wait: per frame about 200 + 40 resume, 200 conditions are tested and the
// rest only counted or skipped.
void BM_FrameTickMixedWaits(benchmark::State& state) {
    eng::RoutineScheduler scheduler;
    int counter = 0;
    bool flag = false;
    for (int i = 0; i < 200; ++i) {
        const eng::OwnerId owner = static_cast<eng::OwnerId>(i + 1);
        scheduler.Start(owner, EveryFrame(&counter));
        scheduler.Start(owner, EveryTenthOfASecond(&counter));
        scheduler.Start(owner, LongUnscaled(&counter));
        scheduler.Start(owner, UntilFlag(&flag, &counter));
        scheduler.Start(owner, EveryStep(&counter));
    }
    eng::FrameTime time;
    for (auto _ : state) {
        time = Tick(time);
        scheduler.OnFrame(time);
    }
    benchmark::DoNotOptimize(counter);
    state.counters["routines"] = static_cast<double>(scheduler.Count());
}
BENCHMARK(BM_FrameTickMixedWaits);

// The worst case: all 1,000 resume every frame.
void BM_FrameTickAllResume(benchmark::State& state) {
    eng::RoutineScheduler scheduler;
    int counter = 0;
    for (int i = 0; i < 1000; ++i) scheduler.Start(static_cast<eng::OwnerId>(i + 1), EveryFrame(&counter));
    eng::FrameTime time;
    for (auto _ : state) {
        time = Tick(time);
        scheduler.OnFrame(time);
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameTickAllResume);

// Starting a routine that waits, and ending it with its owner: the price of a short-lived routine.
void BM_StartAndKill(benchmark::State& state) {
    eng::RoutineScheduler scheduler;
    int counter = 0;
    eng::OwnerId owner = 1;
    for (auto _ : state) {
        scheduler.Start(owner, EveryFrame(&counter));
        scheduler.OnOwnerDestroyed(owner++);
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_StartAndKill);

}  // namespace
