// Step cost of a fight arena built from scene components (60 Rigidbody bodies with colliders, walls and
// floor as static colliders, a CharacterController hero running circles, a few bodies knocked about
// every second) against a bare PhysicsWorld holding the same bodies and controller. The difference is
// what the component layer costs per step: pushing moved nodes, writing poses back to nodes and
// dispatching contacts to components. Both step in the same iteration, so a busy machine slows both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 0.02f;

struct Piece {
    glm::vec3 position;
    glm::vec3 half;
    int kind;  // 0 box, 1 sphere, 2 capsule
    bool dynamic;
};

std::vector<Piece> Arena() {
    std::vector<Piece> out;
    out.push_back({{0, -0.5f, 0}, {15, 0.5f, 15}, 0, false});
    out.push_back({{15.5f, 2, 0}, {0.5f, 2, 15}, 0, false});
    out.push_back({{-15.5f, 2, 0}, {0.5f, 2, 15}, 0, false});
    out.push_back({{0, 2, 15.5f}, {15, 2, 0.5f}, 0, false});
    out.push_back({{0, 2, -15.5f}, {15, 2, 0.5f}, 0, false});
    eng::Random::Seed(7);
    for (int i = 0; i < 30; ++i)
        out.push_back({{eng::Random::Range(-12.0f, 12.0f), 0.6f, eng::Random::Range(-12.0f, 12.0f)},
                       glm::vec3(0.4f),
                       i % 3,
                       true});
    for (int i = 0; i < 30; ++i)
        out.push_back({{static_cast<float>(i % 3) * 0.82f - 0.82f, 0.4f + static_cast<float>(i / 9) * 0.82f,
                        static_cast<float>((i / 3) % 3) * 0.82f - 0.82f + 5.0f},
                       glm::vec3(0.4f),
                       0,
                       true});
    return out;
}

eng::BodyDesc DescOf(const Piece& p) {
    eng::BodyDesc d;
    d.type = p.dynamic ? eng::BodyDesc::Type::Dynamic : eng::BodyDesc::Type::Static;
    d.position = p.position;
    eng::ShapeDesc s;
    s.kind = static_cast<eng::ShapeDesc::Kind>(p.kind);
    s.halfExtents = p.half;
    s.radius = 0.4f;
    s.height = 1.2f;
    d.shapes.push_back(s);
    return d;
}

glm::vec3 Knock(int step, int body) {
    const float a = static_cast<float>(step + body);
    return {std::cos(a) * 3.0f, 4.0f, std::sin(a) * 3.0f};
}

glm::vec3 HeroSpeed(int step) {
    const float t = static_cast<float>(step) * kDt;
    return {std::cos(t) * 6.0f, 0, std::sin(t) * 6.0f};
}

// Times the physics system's share of a frame: from just before it steps to just after.
struct StepTimer : eng::EngineSystem {
    explicit StepTimer(int priority, Clock::time_point& mark) : priority_(priority), mark_(mark) {}
    int Priority() const override { return priority_; }
    void OnPhysicsStep(const eng::FrameTime&) override { mark_ = Clock::now(); }
    int priority_;
    Clock::time_point& mark_;
};

// The hero's run: one SimpleMove per physics step, timed, as the game's run state does.
class HeroRun : public eng::Component {
public:
    int step = 0;
    double seconds = 0.0;
    void FixedUpdate() override {
        const auto t0 = Clock::now();
        GetComponent<eng::CharacterController>()->SimpleMove(HeroSpeed(step));
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

void BM_ArenaComponentsVsWorld(benchmark::State& state) {
    // The component scene. Its run comes first: the arena's random layout draws from it.
    eng::Runtime runtime;
    const std::vector<Piece> arena = Arena();
    eng::PhysicsSystem& physics = *runtime.physics();
    Clock::time_point before, after;
    StepTimer start(299, before), end(301, after);
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    engine.AddSystem(physics);
    engine.AddSystem(start);
    engine.AddSystem(end);
    eng::Scene& scene = engine.CreateScene("Arena");
    std::vector<eng::Rigidbody*> bodies;
    for (const Piece& p : arena) {
        eng::GameObject* o = scene.CreateObject("Piece");
        o->transform().SetPosition(p.position);
        if (p.kind == 0)
            o->AddComponent<eng::BoxCollider>()->SetSize(p.half * 2.0f);
        else if (p.kind == 1)
            o->AddComponent<eng::SphereCollider>()->SetRadius(0.4f);
        else
            o->AddComponent<eng::CapsuleCollider>()->SetHeight(1.2f),
                o->GetComponent<eng::CapsuleCollider>()->SetRadius(0.4f);
        if (p.dynamic) bodies.push_back(o->AddComponent<eng::Rigidbody>());
    }
    eng::GameObject* hero = scene.CreateObject("Hero");
    hero->transform().SetPosition({0, 0.05f, -8});
    hero->AddComponent<eng::CharacterController>()->SetCenter({0, 1, 0});
    auto* run = hero->AddComponent<HeroRun>();

    // The bare world with the same bodies, made in the same order.
    eng::PhysicsWorld world(eng::PhysicsLayers{"Default", "Ground", "Boss"});
    std::vector<eng::BodyId> ids;
    for (const Piece& p : arena)
        if (eng::BodyId id = world.CreateBody(DescOf(p)); p.dynamic) ids.push_back(id);
    eng::ControllerDesc c;
    c.position = {0, 0.05f, -8};
    const eng::ControllerId bareHero = world.CreateController(c);

    double componentsTotal = 0.0, worldTotal = 0.0, frameTotal = 0.0;
    int step = 0;
    for (auto _ : state) {
        if (step % 50 == 0)
            for (int k = 0; k < 5; ++k) {
                const int body = (step / 50 * 5 + k) % 60;
                bodies[static_cast<std::size_t>(body)]->AddForce(Knock(step, body),
                                                                 eng::Rigidbody::ForceMode::Impulse);
                world.AddForce(ids[static_cast<std::size_t>(body)], Knock(step, body),
                               eng::PhysicsWorld::ForceMode::Impulse);
            }
        run->step = step;
        const double heroBefore = run->seconds;
        const auto f0 = Clock::now();
        engine.Frame(kDt);
        const auto f1 = Clock::now();
        const double components =
            std::chrono::duration<double>(after - before).count() + (run->seconds - heroBefore);

        const auto w0 = Clock::now();
        world.Step(kDt);
        benchmark::DoNotOptimize(world.TakeEvents());
        world.SimpleMove(bareHero, HeroSpeed(step), kDt);
        const auto w1 = Clock::now();

        componentsTotal += components;
        worldTotal += std::chrono::duration<double>(w1 - w0).count();
        frameTotal += std::chrono::duration<double>(f1 - f0).count();
        state.SetIterationTime(components);
        ++step;
    }
    state.counters["components_step_us"] = componentsTotal / step * 1e6;
    state.counters["world_step_us"] = worldTotal / step * 1e6;
    state.counters["whole_frame_us"] = frameTotal / step * 1e6;
    state.counters["overhead_pct"] = (componentsTotal / worldTotal - 1.0) * 100.0;
}
BENCHMARK(BM_ArenaComponentsVsWorld)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
