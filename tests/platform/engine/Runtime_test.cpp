// The run context: one builder for every run, screen size in both the UI and input, the frame opening
// before input, and runs that begin and end in any order without reaching each other.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "support/TestEvents.h"

namespace {

// Each size pair is checked after building and again after a resize, and the two pairs differ, so
// a fixed default size could not satisfy both.
TEST(RuntimeTest, AHeadlessRunGivesTheInputStateAndTheUiTheSameScreen) {
    struct Case {
        glm::vec2 built;
        glm::vec2 resized;
    };
    for (const Case& c : {Case{{540, 960}, {1080, 1920}}, Case{{800, 600}, {320, 480}}}) {
        eng::Runtime::Options options = eng::Runtime::Options::Headless();
        options.screenSize = c.built;
        eng::Runtime runtime(std::move(options));
        ASSERT_NE(runtime.input(), nullptr);
        EXPECT_EQ(runtime.input()->State().ScreenSize(), c.built) << "a headless run has a screen too";
        EXPECT_EQ(eng::Canvas::ScreenSize(), c.built);
        // One call has to reach both holders of the size. If only one were told, touches and
        // layout would work with different screens.
        runtime.SetScreenSize(c.resized);
        EXPECT_EQ(runtime.input()->State().ScreenSize(), c.resized);
        EXPECT_EQ(eng::Canvas::ScreenSize(), c.resized);
    }
}

// Starts a routine from the input phase, as a swipe handler does, and counts the frames it sees.
class SwipeStarter : public eng::InputListener {
public:
    // Borrowed, and used without a check in OnInputFrame, so it has to be set before the first
    // PointerDown arrives.
    eng::Component* owner = nullptr;
    std::vector<std::uint64_t> resumedAt;
    std::uint64_t startedAt = 0;
    void OnInputFrame(const std::vector<eng::InputEvent>& events, const eng::InputState&) override {
        for (const eng::InputEvent& e : events) {
            if (e.type != eng::InputEvent::Type::PointerDown) continue;
            // Taken during the input phase, so the resume can be judged relative to the frame of
            // the press instead of against a fixed frame number.
            startedAt = eng::Time::FrameCount();
            // The routine keeps a raw pointer to resumedAt, so this listener has to stay alive
            // until the routine has resumed.
            owner->StartRoutine(Step(&resumedAt));
        }
    }
    static eng::Co Step(std::vector<std::uint64_t>* log) {
        co_await eng::Wait::NextFrame();
        log->push_back(eng::Time::FrameCount());
    }
};

TEST(RuntimeTest, ARoutineStartedFromInputResumesInTheNextFrame) {
    eng::Runtime runtime;
    eng::Scene& scene = runtime.engine().CreateScene("Test");
    SwipeStarter starter;
    starter.owner = scene.CreateObject("hero")->AddComponent<eng::Component>();
    runtime.input()->AddListener(starter);
    // A frame without input goes first, so the press reaches a run that is already under way.
    runtime.engine().Frame(0.02f);

    // Feed only hands the event over. The listener sees it inside the next Frame, and that is
    // where the routine starts.
    runtime.Feed(eng::testinput::Simple(eng::InputEvent::Type::PointerDown, 100, 100));
    runtime.engine().Frame(0.02f);
    EXPECT_TRUE(starter.resumedAt.empty()) << "a wait begun in the input phase skips that frame";
    runtime.engine().Frame(0.02f);
    ASSERT_EQ(starter.resumedAt.size(), 1u);
    EXPECT_EQ(starter.resumedAt[0], starter.startedAt + 1);
    // The starter is declared after the runtime and is therefore destroyed before it, so it leaves
    // the listener list while both are alive.
    runtime.input()->RemoveListener(starter);
}

// Counts its updates; reaches the current run's engine from inside them.
class Counter : public eng::Component {
public:
    int updates = 0;
    // Read afresh on each update, so it shows which engine was current while the update ran, not
    // which one owns the component.
    eng::Engine* sawEngine = nullptr;
    void Update() override {
        ++updates;
        sawEngine = eng::Engine::CurrentOrNull();
    }
};

TEST(RuntimeTest, RunsMadeOneAfterAnotherEndInAnyOrderWithoutDangling) {
    // Both ending orders are tried: oldest first, then newest first.
    for (const bool firstEndsFirst : {true, false}) {
        auto first = std::make_unique<eng::Runtime>();
        eng::Engine* firstEngine = &first->engine();
        // The scale and the save key are set while the first run is the only one, so they land
        // there. The checks below show that the second run starts with neither, and that the first
        // still has both once it is current again.
        eng::Time::SetTimeScale(0.5f);
        first->store().SetInt("k", 1);
        auto second = std::make_unique<eng::Runtime>();
        EXPECT_EQ(eng::Runtime::Current(), second.get()) << "the newest run is current";
        EXPECT_EQ(&eng::Engine::Current(), &second->engine());
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f) << "each run has its own clock";
        EXPECT_FALSE(second->store().HasKey("k")) << "and its own save store";

        // A frame of the older run runs inside it, and leaves the newer one current.
        auto* counter = first->engine().CreateScene("A").CreateObject("c")->AddComponent<Counter>();
        first->engine().Frame(0.02f);
        // The older run was not current when its frame was called, yet its component saw its own
        // engine. The frame makes its run current for its duration and then puts the newer one
        // back.
        EXPECT_EQ(counter->sawEngine, firstEngine);
        EXPECT_EQ(eng::Runtime::Current(), second.get());

        if (firstEndsFirst) {
            // Ending a run that is not the current one must leave the current one in place and
            // still able to run a frame.
            first.reset();
            EXPECT_EQ(eng::Runtime::Current(), second.get());
            second->engine().Frame(0.02f);
            second.reset();
            EXPECT_EQ(eng::RunContext::Current(), nullptr);
        } else {
            second.reset();
            EXPECT_EQ(eng::Runtime::Current(), first.get()) << "the run made before is current again";
            EXPECT_EQ(eng::Time::TimeScale(), 0.5f);
            EXPECT_EQ(first->store().GetInt("k", 0), 1);
            first->engine().Frame(0.02f);
            // One update came from the frame run while the second run existed, and one from the
            // frame after it ended.
            EXPECT_EQ(counter->updates, 2);
            first.reset();
            EXPECT_EQ(eng::RunContext::Current(), nullptr);
        }
    }
}

// Covers three lifetimes: the system inside the run, the system made before any run, and the run
// ending while its system still lives.
TEST(RuntimeTest, ASystemMadeOutsideTheBuilderGivesItsSlotBackWhicheverEndsFirst) {
    {
        // Bare options leave the input slot empty, so whatever Current returns here comes from the
        // system made by hand.
        eng::Runtime runtime{eng::Runtime::Options::Bare()};
        {
            eng::InputSystem input;
            EXPECT_EQ(eng::InputSystem::Current(), &input);
        }
        EXPECT_EQ(eng::InputSystem::Current(), nullptr);
    }
    auto input = std::make_unique<eng::InputSystem>();  // outside any run: joins none
    {
        eng::Runtime runtime{eng::Runtime::Options::Bare()};
        // The system made earlier is still alive, but a run does not adopt systems that exist
        // before it.
        EXPECT_EQ(eng::InputSystem::Current(), nullptr);
    }
    auto runtime = std::make_unique<eng::Runtime>(eng::Runtime::Options::Bare());
    auto late = std::make_unique<eng::InputSystem>();
    runtime.reset();  // the run ends first: the system must not write into it when it goes
    late.reset();
    // The system that joined no run goes last, and its end must not bring any context back.
    input.reset();
    EXPECT_EQ(eng::RunContext::Current(), nullptr);
}

TEST(RuntimeTest, AnEngineThatOutlivesItsRunNeverDrivesAnother) {
    std::unique_ptr<eng::Engine> stray;
    {
        eng::Runtime bare{eng::Runtime::Options::Bare()};
        // Made while the bare run is current, so it belongs to that run, which ends at the closing
        // brace while the engine lives on.
        stray = std::make_unique<eng::Engine>();
    }
    eng::Runtime other;
    // The echo is off just around the stray engine's frame and on again for what follows.
    eng::Debug::SetEchoToStderr(false);
    stray->Frame(0.02f);
    eng::Debug::SetEchoToStderr(true);
    EXPECT_EQ(eng::Time::FrameCount(), 0u) << "the current run's clock is not its clock";
    // Destroying the stray must not clear the engine slot of the run that is now current.
    stray.reset();
    EXPECT_EQ(&eng::Engine::Current(), &other.engine());
    // The counterpart of the zero above: a frame of the run's own engine does move this clock,
    // from 0 to 1.
    other.engine().Frame(0.02f);
    EXPECT_EQ(eng::Time::FrameCount(), 1u);
}

TEST(RuntimeTest, TheSeedGivenToTheBuilderReplaysTheRun) {
    std::vector<double> draws[2];
    // Each pass builds its own run and ends it before the next, so the second list can equal the
    // first only if the seed restarts the sequence.
    for (auto& out : draws) {
        eng::Runtime::Options options = eng::Runtime::Options::Bare();
        options.seed = 42;
        eng::Runtime runtime(std::move(options));
        for (int i = 0; i < 5; ++i) out.push_back(eng::Random::Value());
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST(RuntimeTest, AnObjectKeptAcrossScenesUpdatesOncePerFrame) {
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    eng::GameObject* keeper = engine.CreateScene("A").CreateObject("keeper");
    auto* counter = keeper->AddComponent<Counter>();
    keeper->transform();
    // The keeper belongs to a scene and is also marked as kept. Were it updated once for each
    // role, two frames would give 4 updates instead of 2.
    engine.DontDestroyOnLoad(*keeper);
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(counter->updates, 2);
}

}  // namespace
