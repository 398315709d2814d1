// Frame cost of the scene layer: objects with an update hook, a search by type on a big scene, and
// copying a 50-node template.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"

namespace {

class Spinner : public eng::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
    static void DeclareFields(eng::Fields<Spinner>& f) { f.Add("angle", &Spinner::angle); }
};

// The range argument sets how many objects are made, each carrying one Spinner, so one iteration
// covers a whole engine frame in which 2000 Update hooks are due.
void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o")->AddComponent<Spinner>();
    // One frame runs before timing starts, so work that new components need only once stays out of
    // the measured frames.
    engine.Frame(0.02f);
    for (auto _ : state) engine.Frame(0.02f);
    state.SetLabel(std::to_string(state.range(0)) + " objects, one physics step per frame");
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Components with no per-frame hook at all (markers, data holders): after their first frame they leave
// every dispatch list, so they should cost a frame next to nothing.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o")->AddComponent<eng::Component>();
    engine.Frame(0.02f);
    for (auto _ : state) engine.Frame(0.02f);
    state.SetLabel(std::to_string(state.range(0)) + " objects without hooks");
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The bare probe for the two above: one virtual Update per object straight from a vector.
void BM_BareUpdateCalls(benchmark::State& state) {
    // Two lists on purpose: `owned` keeps the Spinners alive, while `list` holds base-class
    // pointers, so the timed loop calls Update through eng::Component as a virtual call.
    std::vector<std::unique_ptr<Spinner>> owned;
    std::vector<eng::Component*> list;
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    for (int i = 0; i < state.range(0); ++i) {
        owned.push_back(std::make_unique<Spinner>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (eng::Component* c : list) c->Update();
        // Makes the compiler treat the updated angles as observed, so it can't drop or merge the
        // additions across iterations.
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(state.range(0)) + " virtual calls");
}
BENCHMARK(BM_BareUpdateCalls)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A search by type on a big scene, as the bot and the singletons make them: one component that is there
// (last in the tree) and one type the scene does not hold. It should cost what it finds, near the bare
// floor below, whatever the scene's size.
class Marker : public eng::Component {};
class Wanted : public eng::Component {};
class Missing : public eng::Component {};

void BM_FindObjectOfTypeInABigScene(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) {
        eng::GameObject* o = scene.CreateObject("o");
        o->AddComponent<Marker>();
        scene.CreateObject("c", &o->transform())->AddComponent<Marker>();
    }
    scene.CreateObject("wanted")->AddComponent<Wanted>();
    engine.Frame(0.02f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::FindObjectOfType<Wanted>());
        benchmark::DoNotOptimize(eng::FindObjectOfType<Missing>());
    }
    state.SetLabel(std::to_string(state.range(0) * 2 + 1) + " objects, two searches");
}
BENCHMARK(BM_FindObjectOfTypeInABigScene)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The bare floor for the search above: the one found component reached through a Ref and checked live.
void BM_BareFindFloor(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Bench");
    const eng::Ref<Wanted> wanted = scene.CreateObject("wanted")->AddComponent<Wanted>();
    for (auto _ : state) {
        const Wanted* found = wanted.Get();
        benchmark::DoNotOptimize(found != nullptr && eng::Engine::IsFindable(*found));
    }
    state.SetLabel("one Ref and one liveness check");
}
BENCHMARK(BM_BareFindFloor)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFiftyNodeTemplate(benchmark::State& state) {
    eng::ComponentRegistry::Register<Spinner>("Spinner");
    eng::SceneFiles::RegisterAssetKinds();
    // A folder of this process's own, gone when the benchmark ends.
    const auto root =
        std::filesystem::temp_directory_path() / ("brawl_scene_bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    {
        std::ofstream out(root / "templates/Big.json");
        out << R"({"name": "Big", "components": [{"type": "Spinner"}], "children": [)";
        for (int i = 0; i < 49; ++i) {
            out << (i ? "," : "") << R"({"name": "n)" << i
                << R"(", "position": [1, 2, 3], "components": [{"type": "Spinner", "angle": 4}]})";
        }
        out << "]}";
    }
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::AssetDatabase db(root);
    eng::AssetDatabase::SetCurrent(&db);
    auto big = db.Load<eng::Template>("templates/Big");
    eng::Engine engine;
    engine.SetHeadless(true);
    engine.CreateScene("Bench");
    for (auto _ : state) {
        eng::GameObject* o = eng::Instantiate(*big);
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        eng::Destroy(o);
        engine.Frame(0.02f);
        state.ResumeTiming();
    }
    eng::AssetDatabase::SetCurrent(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_InstantiateFiftyNodeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
