// Routines started by components run on the engine's frame and end with their component.

#include <gtest/gtest.h>

#include "platform/async/RoutineScheduler.h"
#include "platform/async/Wait.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace {

// Checks that a coroutine started from a component's Start advances with scaled game time and dies
// with that component. Walk counts finished waits into a Tracker that the test owns, so the
// results can still be read once the object and the coroutine are gone. The scheduler must be both
// current and added to the engine before frames run.
struct Tracker {
    int steps = 0;
    bool finished = false;
    bool frameGone = false;
};

// Lives inside the coroutine, so its destructor runs when the body ends or when a suspended
// coroutine is destroyed; Tracker::finished tells the two apart.
struct FrameGuard {
    Tracker* t;
    ~FrameGuard() { t->frameGone = true; }
};

eng::Co Walk(Tracker* t) {
    FrameGuard guard{t};
    for (int i = 0; i < 10; ++i) {
        co_await eng::Wait::Seconds(0.1f);
        ++t->steps;
    }
    t->finished = true;
}

class Walker : public eng::Component {
public:
    Tracker* tracker = nullptr;
    void Start() override { StartRoutine(Walk(tracker)); }
};

TEST(EngineRoutinesTest, ScaledWaitsFollowTheFrameAndEndWithTheComponent) {
    eng::RoutineScheduler scheduler;  // outlives the engine
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::RoutineScheduler::SetCurrent(&scheduler);
    engine.AddSystem(scheduler);
    eng::Scene& scene = engine.CreateScene("Test");

    Tracker t;
    eng::GameObject* o = scene.CreateObject("walker", nullptr, false);
    o->AddComponent<Walker>()->tracker = &t;
    scene.Place(*o);
    for (int i = 0; i < 11; ++i) engine.Frame(0.02f);  // Start on frame 1, then 0.2 s of waits
    EXPECT_EQ(t.steps, 2);

    eng::Time::SetTimeScale(0.0f);
    // Fifty frames of 0.02 s are 1 s of unscaled time, enough for ten more waits if the scale were
    // ignored.
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    EXPECT_EQ(t.steps, 2) << "time scale 0 holds scaled waits";
    eng::Time::SetTimeScale(1.0f);

    eng::Destroy(o);
    engine.Frame(0.02f);
    EXPECT_TRUE(t.frameGone) << "the routine's frame is destroyed with its component";
    // The eight waits left need 0.8 s; 60 frames give 1.2 s, so a routine still alive would have
    // finished.
    for (int i = 0; i < 60; ++i) engine.Frame(0.02f);
    EXPECT_FALSE(t.finished) << "and never resumed";
    eng::RoutineScheduler::SetCurrent(nullptr);
}

}  // namespace
