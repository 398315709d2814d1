// Cost of the particle effects a busy fight has on screen at once, headless: a frame of the engine with
// looping emitters, trails following moving objects and one-shot bursts that remove themselves, then the
// sprites the render system would hand to the renderer.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace {

using namespace eng;

ParticleSystem* Effect(Scene& scene, bool looping) {
    auto* p = scene.CreateObject("Effect")->AddComponent<ParticleSystem>();
    p->looping = looping;
    p->lifetime = {0.4f, 0.8f};
    p->speed = {1.0f, 4.0f};
    p->size = {0.2f, 0.5f};
    p->sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    p->colourOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0.8f, 0.3f, 1}}, {1.0f, {1, 0.3f, 0.1f, 0}}};
    p->shape = ParticleSystem::Shape::Sphere;
    p->radius = 0.2f;
    return p;
}

// Arg: number of looping effects (each about 60 live particles); a quarter of them are moving trails.
void BM_EffectsFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Random::Seed(1);  // the run's own source: seeded once the run exists
    Engine engine;
    engine.SetHeadless(true);
    Scene& scene = engine.CreateScene("Fx");
    const auto count = static_cast<int>(state.range(0));
    std::vector<ParticleSystem*> trails;
    for (int i = 0; i < count; ++i) {
        ParticleSystem* p = Effect(scene, true);
        if (i % 4 == 0) {
            p->rateOverTime = 0.0f;
            p->rateOverDistance = 12.0f;
            trails.push_back(p);
        } else {
            p->rateOverTime = 100.0f;
        }
    }
    std::vector<Billboard> sprites;
    float t = 0.0f;
    int frame = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (std::size_t i = 0; i < trails.size(); ++i)
            trails[i]->transform().SetPosition({5.0f * t + static_cast<float>(i), 0.0f, 0.0f});
        // A hit every few frames: a burst that destroys itself when done.
        if (++frame % 5 == 0) {
            ParticleSystem* burst = Effect(scene, false);
            burst->rateOverTime = 0.0f;
            burst->bursts = {{0.0f, 24, 1, 0.1f}};
            burst->stopAction = ParticleSystem::StopAction::Destroy;
        }
        engine.Frame(0.02f);
        sprites.clear();
        for (ParticleSystem* p : engine.FindObjectsOfType<ParticleSystem>()) p->AppendBillboards(sprites);
        benchmark::DoNotOptimize(sprites.data());
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
    for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
}

}  // namespace

BENCHMARK(BM_EffectsFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
