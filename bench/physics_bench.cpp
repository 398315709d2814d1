// Step cost of a fight arena: 60 loose bodies (half scattered, half piled) on a walled floor, a hero
// controller running circles, and a few bodies knocked about every second, as throws and hits do.
// The same bodies in a bare Bullet world (with a kinematic capsule where our hero goes) show what our
// layer (filters, contact notifications, the controller's sweeps) adds on top of Bullet's own step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float kDt = 0.02f;

std::vector<eng::BodyDesc> Arena() {
    std::vector<eng::BodyDesc> out;
    auto wall = [&](glm::vec3 pos, glm::vec3 half) {
        eng::BodyDesc d;
        d.type = eng::BodyDesc::Type::Static;
        d.layer = 1;
        d.position = pos;
        d.shapes.push_back(eng::ShapeDesc{});
        d.shapes.back().halfExtents = half;
        out.push_back(d);
    };
    wall({0, -0.5f, 0}, {15, 0.5f, 15});
    wall({15.5f, 2, 0}, {0.5f, 2, 15});
    wall({-15.5f, 2, 0}, {0.5f, 2, 15});
    wall({0, 2, 15.5f}, {15, 2, 0.5f});
    wall({0, 2, -15.5f}, {15, 2, 0.5f});
    eng::Random::Seed(7);
    for (int i = 0; i < 30; ++i) {  // scattered scenery
        eng::BodyDesc d;
        d.position = {eng::Random::Range(-12.0f, 12.0f), 0.6f, eng::Random::Range(-12.0f, 12.0f)};
        eng::ShapeDesc s;
        s.kind = static_cast<eng::ShapeDesc::Kind>(i % 3);
        s.halfExtents = glm::vec3(0.4f);
        s.radius = 0.4f;
        s.height = 1.2f;
        d.shapes.push_back(s);
        out.push_back(d);
    }
    for (int i = 0; i < 30; ++i) {  // a pile of crates
        eng::BodyDesc d;
        d.position = {static_cast<float>(i % 3) * 0.82f - 0.82f, 0.4f + static_cast<float>(i / 9) * 0.82f,
                      static_cast<float>((i / 3) % 3) * 0.82f - 0.82f + 5.0f};
        d.shapes.push_back(eng::ShapeDesc{});
        d.shapes.back().halfExtents = glm::vec3(0.4f);
        out.push_back(d);
    }
    return out;
}

glm::vec3 Knock(int step, int body) {
    float a = static_cast<float>(step + body);
    return {std::cos(a) * 3.0f, 4.0f, std::sin(a) * 3.0f};
}

// Both worlds step in the same iteration, one after the other, so a busy machine slows both alike;
// the reported time is ours, the counters give both and the overhead in percent.
void BM_ArenaStep(benchmark::State& state) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // the arena's random layout draws from its run
    const bool withController = state.range(0) != 0;
    eng::PhysicsWorld world(eng::PhysicsLayers{"Default", "Ground", "Boss"});
    eng::BulletBaseline bare;
    std::vector<eng::BodyId> ids;
    for (const eng::BodyDesc& d : Arena()) {
        ids.push_back(world.CreateBody(d));
        bare.AddBody(d);
    }
    eng::ControllerId hero;
    int bareHero = -1;
    if (withController) {
        eng::ControllerDesc c;
        c.position = {0, 0.05f, -8};
        hero = world.CreateController(c);
        // Bare Bullet's hero: a kinematic capsule put wherever our controller went, so both worlds
        // simulate the same bodies bumping into the same capsule.
        eng::BodyDesc capsule;
        capsule.type = eng::BodyDesc::Type::Kinematic;
        capsule.position = c.position + c.center;
        capsule.shapes.push_back(eng::ShapeDesc{});
        capsule.shapes.back().kind = eng::ShapeDesc::Kind::Capsule;
        capsule.shapes.back().radius = c.radius;
        capsule.shapes.back().height = c.height;
        bareHero = bare.AddBody(capsule);
    }
    using Clock = std::chrono::steady_clock;
    double oursTotal = 0.0, bareTotal = 0.0;
    int step = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        if (step % 50 == 0)
            for (int k = 0; k < 5; ++k) {
                int body = 5 + (step / 50 * 5 + k) % 60;
                world.AddForce(ids[static_cast<size_t>(body)], Knock(step, body),
                               eng::PhysicsWorld::ForceMode::Impulse);
                bare.ApplyImpulse(body, Knock(step, body));
            }
        auto t0 = Clock::now();
        world.Step(kDt);
        events += world.TakeEvents().size();
        if (withController) {
            float t = static_cast<float>(step) * kDt;
            world.SimpleMove(hero, {std::cos(t) * 6.0f, 0, std::sin(t) * 6.0f}, kDt);
        }
        auto t1 = Clock::now();
        if (withController) bare.MoveKinematic(bareHero, world.GetPosition(hero) + glm::vec3(0, 1, 0));
        bare.Step(kDt);
        auto t2 = Clock::now();
        double ours = std::chrono::duration<double>(t1 - t0).count();
        oursTotal += ours;
        bareTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ours);
        ++step;
    }
    state.counters["ours_us"] = oursTotal / step * 1e6;
    state.counters["bare_us"] = bareTotal / step * 1e6;
    state.counters["overhead_%"] = (oursTotal / bareTotal - 1.0) * 100.0;
    state.counters["events/step"] = static_cast<double>(events) / step;
}

}  // namespace

// A fixed number of steps so every run covers the same stretch of play (settling, knocks, rest):
// 0 = the bodies alone, 1 = with the hero's controller running.
BENCHMARK(BM_ArenaStep)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Repetitions(5)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);
