// Cost of the animators' frame update: 50 figures, each animating 10 child nodes (position and rotation,
// three keys each), playing one looping state or blending between two.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"

namespace {

constexpr int kFigures = 50;
constexpr int kNodes = 10;

// Builds a one-second looping clip as JSON, with a position and a rotation track for each node.
// The middle key is phase times the node's index, so nodes move by different amounts: phase 10
// gives Part3 the value 30. The first and last keys are equal, so the loop closes without a jump.
std::string Clip(float phase) {
    std::string s = R"({"duration": 1, "loop": true, "tracks": [)";
    for (int n = 0; n < kNodes; ++n) {
        const std::string node = "\"node\": \"Part" + std::to_string(n) + "\"";
        const std::string a = std::to_string(phase * static_cast<float>(n));
        // The comma goes before every node but the first, which keeps the list valid JSON.
        s +=
            (n ? "," : "") + std::string("{") + node +
            R"(, "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [)" +
            a + R"(, 1, 0]}, {"time": 1, "value": [0, 0, 0]}]},)";
        s +=
            "{" + node +
            R"(, "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, )" +
            a + R"(, 30]}, {"time": 1, "value": [0, 0, 0]}]})";
    }
    return s + "]}";
}

// Everything a benchmark needs, built before its timed loop starts. Members are constructed in the
// order declared and destroyed in reverse, so the runtime exists before the engine and outlives it
// and the database.
struct Figures {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    std::unique_ptr<eng::AssetDatabase> db;
    std::vector<eng::Animator*> animators;
    // A folder of this process's own, gone with the figures.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("brawl_anim_bench-" + std::to_string(::getpid()));

    Figures() {
        eng::AnimTypes::Register();
        eng::Debug::SetEchoToStderr(false);
        std::filesystem::create_directories(root / "animators");
        std::filesystem::create_directories(root / "animations");
        // Each temporary stream closes at the end of its statement, so the files are complete on
        // disk before the database loads them.
        std::ofstream(root / "animations/Walk.json") << Clip(10.0f);
        std::ofstream(root / "animations/Wave.json") << Clip(-20.0f);
        // The very long Walk to Wave transition is there for the blending benchmark, which needs
        // both states still in play while it measures.
        std::ofstream(root / "animators/Figure.json") << R"({
          "parameters": [{"name": "Wave", "type": "Bool"}],
          "layers": [{"states": [{"name": "Walk", "clip": "animations/Walk"}, {"name": "Wave", "clip": "animations/Wave"}],
            "transitions": [{"from": "Walk", "to": "Wave", "conditions": [{"parameter": "Wave"}], "duration": 1000},
                            {"from": "Wave", "to": "Walk", "conditions": [{"parameter": "Wave", "value": false}]}]}]})";
        db = std::make_unique<eng::AssetDatabase>(root);
        eng::AssetDatabase::SetCurrent(db.get());
        auto controller = db->Load<eng::AnimatorController>("animators/Figure");
        engine.SetHeadless(true);
        eng::Scene& scene = engine.CreateScene("Bench");
        for (int f = 0; f < kFigures; ++f) {
            eng::GameObject* figure = scene.CreateObject("Figure");
            // These names must match the "node" entries that Clip writes, or the tracks would have
            // no child to move.
            for (int n = 0; n < kNodes; ++n)
                scene.CreateObject("Part" + std::to_string(n), &figure->transform());
            auto* animator = figure->AddComponent<eng::Animator>();
            animator->controller = controller;
            animators.push_back(animator);
        }
        engine.Frame(0.02f);  // binds every animator; Time now holds a 0.02 s frame
    }
    ~Figures() {
        // The body runs before the members are destroyed, so the current database is cleared while
        // db still exists and no pointer to a dead one remains.
        eng::AssetDatabase::SetCurrent(nullptr);
        std::filesystem::remove_all(root);
    }
};

void BM_AnimatorsUpdateOneState(benchmark::State& state) {
    Figures figures;
    for (auto _ : state) {
        // Update is called directly, without an engine frame, so only the animators are timed and
        // every pass sees the same frame time.
        for (eng::Animator* a : figures.animators) a->Update();
    }
    state.SetLabel("50 animators x 10 nodes (position + rotation), per frame");
}
BENCHMARK(BM_AnimatorsUpdateOneState)->Unit(benchmark::kMicrosecond);

void BM_AnimatorsUpdateBlending(benchmark::State& state) {
    Figures figures;
    for (eng::Animator* a : figures.animators) a->SetBool("Wave", true);  // a blend that lasts the whole run
    // The flag is set after the constructor's frame, so one more frame, outside the timed loop,
    // lets the animators act on it first.
    figures.engine.Frame(0.02f);
    for (auto _ : state) {
        for (eng::Animator* a : figures.animators) a->Update();
    }
    state.SetLabel("50 animators x 10 nodes, every one blending two states, per frame");
}
BENCHMARK(BM_AnimatorsUpdateBlending)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnimators(benchmark::State& state) {
    Figures figures;
    // Unlike the direct Update calls, this also counts the engine's own work per frame and moves
    // time on by 0.02 s each pass.
    for (auto _ : state) figures.engine.Frame(0.02f);
    state.SetLabel("whole headless frame with the 50 animators");
}
BENCHMARK(BM_FrameWithAnimators)->Unit(benchmark::kMicrosecond);

}  // namespace
