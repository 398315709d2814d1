// Cost of one frame of the tween engine with many tweens running: the game keeps dozens to a few hundred
// alive (pickups spinning, UI pulses, paths, shakes); 1,000 leaves headroom.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "platform/tween/TweenSystem.h"

namespace {

eng::FrameTime Step() {
    eng::FrameTime ft;
    ft.deltaTime = 0.02f;
    ft.unscaledDeltaTime = 0.02f;
    return ft;
}

// 1,000 endless yoyo tweens of 3D positions with the default ease.
void BM_FrameWith1000Vec3Tweens(benchmark::State& state) {
    eng::TweenSystem system;
    std::vector<glm::vec3> values(1000, glm::vec3(0.0f));
    for (size_t i = 0; i < values.size(); ++i) {
        glm::vec3* v = &values[i];
        system
            .To<glm::vec3>(
                1, [v] { return *v; }, [v](const glm::vec3& p) { *v = p; }, glm::vec3(1.0f, 2.0f, 3.0f),
                0.5f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, eng::Tween::LoopType::Yoyo);
    }
    const eng::FrameTime ft = Step();
    for (auto _ : state) {
        system.OnFrame(ft);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = static_cast<double>(system.ActiveCount());
}
BENCHMARK(BM_FrameWith1000Vec3Tweens)->Unit(benchmark::kMicrosecond);

// The same count as a mix: 250 sequences of two tweens and a callback, 250 paths and 250 floats with update
// callbacks, all endless.
void BM_FrameWith1000MixedTweens(benchmark::State& state) {
    eng::TweenSystem system;
    std::vector<glm::vec3> positions(500, glm::vec3(0.0f));
    std::vector<float> floats(500, 0.0f);
    int calls = 0;
    for (int i = 0; i < 250; ++i) {
        float* f = &floats[static_cast<size_t>(i)];
        glm::vec3* p = &positions[static_cast<size_t>(i)];
        system.Sequence(1)
            .Append(system.To<float>(
                1, [f] { return *f; }, [f](const float& v) { *f = v; }, 1.0f, 0.4f))
            .AppendCallback([&calls] { ++calls; })
            .Append(system.To<glm::vec3>(
                1, [p] { return *p; }, [p](const glm::vec3& v) { *p = v; }, glm::vec3(1.0f), 0.6f))
            .SetLoops(-1, eng::Tween::LoopType::Yoyo);
    }
    for (int i = 250; i < 500; ++i) {
        glm::vec3* p = &positions[static_cast<size_t>(i)];
        system
            .Path(
                1, [p] { return *p; }, [p](const glm::vec3& v) { *p = v; }, {{1, 0, 0}, {1, 1, 0}, {0, 1, 1}},
                1.5f)
            .SetLoops(-1, eng::Tween::LoopType::Restart)
            .OnWaypointChange([&calls](int) { ++calls; });
    }
    for (int i = 250; i < 500; ++i) {
        float* f = &floats[static_cast<size_t>(i)];
        system
            .To<float>(
                1, [f] { return *f; }, [f](const float& v) { *f = v; }, 5.0f, 0.7f)
            .SetLoops(-1, eng::Tween::LoopType::Incremental)
            .OnUpdate([&calls] { ++calls; });
    }
    const eng::FrameTime ft = Step();
    for (auto _ : state) {
        system.OnFrame(ft);
        benchmark::DoNotOptimize(calls);
    }
    state.counters["tweens"] = static_cast<double>(system.ActiveCount());
}
BENCHMARK(BM_FrameWith1000MixedTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
