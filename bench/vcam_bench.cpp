// Cost of the camera step: a frame of a small arena with eight virtual cameras, the live one following a
// framed target group while a shake runs, against the same frame with no brain to drive them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Runtime.h"

namespace {

// The first argument switches the brain on or off, the second sets the size of the target group.
// Scene and movement are otherwise identical, so the difference between a pair of runs is the cost
// of the brain.
void BM_FrameWithCameraStep(benchmark::State& state) {
    const bool withBrain = state.range(0) != 0;
    const int members = static_cast<int>(state.range(1));
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Bench");

    eng::GameObject* groupObject = scene.CreateObject("group");
    auto* group = groupObject->AddComponent<eng::TargetGroup>();
    std::vector<eng::Transform*> nodes;
    for (int i = 0; i < members; ++i) {
        nodes.push_back(&scene.CreateObject("member")->transform());
        group->AddMember(*nodes.back(), 1.0f, 1.0f);
    }
    for (int i = 0; i < 8; ++i) {
        auto* v = scene.CreateObject("vcam")->AddComponent<eng::VirtualCamera>();
        // Priorities run from 0 to 7, so there is no tie and the last camera ranks highest.
        v->priority = i;
        v->follow = &groupObject->transform();
        v->lookAt = &groupObject->transform();
        v->framing = eng::VirtualCamera::Framing::Group;
        v->aimDamping = 0.2f;
    }
    eng::GameObject* rig = scene.CreateObject("rig");
    auto* shake = rig->AddComponent<eng::CameraShake>();
    // The camera is a child of the object with the shake, so any movement of that object carries
    // over to it.
    eng::GameObject* cameraObject = scene.CreateObject("camera", &rig->transform());
    cameraObject->AddComponent<eng::Camera>();
    if (withBrain) cameraObject->AddComponent<eng::CameraBrain>()->aspect = 16.0f / 9.0f;

    int frame = 0;
    for (auto _ : state) {
        // Fifty frames of 0.02 s make one simulated second between shakes, starting with frame 0.
        if (frame % 50 == 0) shake->Shake(0.5f, 3.0f);
        for (int i = 0; i < members; ++i) {
            // Members are one radian apart in phase, and x and z swing at different rates within 8
            // units, so the group keeps changing its spread and the framing never settles.
            nodes[static_cast<std::size_t>(i)]->SetPosition(
                {std::sin(frame * 0.05f + i) * 8.0f, 0.0f, std::cos(frame * 0.03f + i) * 8.0f});
        }
        engine.Frame(0.02f);
        ++frame;
    }
    state.SetLabel(std::string(withBrain ? "brain" : "no brain") + ", " + std::to_string(members) +
                   " group members, 8 virtual cameras");
}
// The pairs are brain switch and member count.
BENCHMARK(BM_FrameWithCameraStep)
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 16})
    ->Args({1, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
