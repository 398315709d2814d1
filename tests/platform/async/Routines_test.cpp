/*
 * Drives a RoutineScheduler by hand, one frame tick or physics step at a time, and checks when
 * coroutines resume, end, fail and are destroyed. Start runs a routine at once up to its first
 * real suspension; after that it advances when the fixture passes a FrameTime to OnFrame or
 * OnFixedStep. The routines report through pointers to counters, flags and logs held by the test,
 * so those must be alive whenever a routine runs or its frame is destroyed. Errors that the
 * scheduler logs are collected by a sink and compared as text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CancellationSource.h"
#include "platform/async/RoutineScheduler.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"

namespace eng {
namespace {

// The number shows up in the expected log text, "routine of owner 7", so changing it means
// changing those strings too.
constexpr OwnerId kOwner = 7;
constexpr OwnerId kOther = 8;

// Marks its destruction, so tests can see that a routine's locals were destroyed.
struct Guard {
    int* destroyed;
    // Runs when a routine returns, when an exception unwinds it, and when its frame is destroyed
    // while suspended, so the count covers all three endings.
    ~Guard() { ++*destroyed; }
};

class Routines : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        // The line is copied into a string because a string_view does not own its text.
        Debug::SetSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture. Members are destroyed in reverse order, so logged goes
        // before the scheduler; a sink still in place could then write into a destroyed vector.
        Debug::SetSink({});
        Debug::SetEchoToStderr(true);
    }

    // One frame tick of `dt` wall seconds at the given time scale.
    void Frame(float dt = 0.02f, float timeScale = 1.0f) {
        // The clock is moved before OnFrame, so the scheduler sees this frame's delta. With
        // timeScale 0, deltaTime and time stand still while the unscaled values and frameCount go
        // on.
        time.unscaledDeltaTime = dt;
        time.deltaTime = dt * timeScale;
        time.timeScale = timeScale;
        time.time += time.deltaTime;
        time.unscaledTime += dt;
        ++time.frameCount;
        scheduler.OnFrame(time);
    }
    void Frames(int n, float dt = 0.02f, float timeScale = 1.0f) {
        for (int i = 0; i < n; ++i) Frame(dt, timeScale);
    }
    void Step() {
        // Works on a copy, so the fixed delta does not replace the frame's own. The clock and the
        // frame count stay as they were.
        FrameTime step = time;
        step.deltaTime = 0.02f;
        scheduler.OnFixedStep(step);
    }

    RoutineScheduler scheduler;
    FrameTime time;
    std::vector<std::string> logged;
};

// ---- owners -------------------------------------------------------------------------------------------

Co GuardedChild(int* destroyed, std::vector<std::string>* log) {
    // Built before the first wait, so a routine destroyed while suspended is still counted.
    Guard guard{destroyed};
    log->push_back("child waits");
    co_await Wait::Seconds(1.0f);
    log->push_back("child resumed");
}

// While the child waits, the guards of both coroutines are alive. Destroying the suspended pair
// therefore adds 2 to the counter.
Co GuardedParent(int* destroyed, std::vector<std::string>* log) {
    Guard guard{destroyed};
    co_await GuardedChild(destroyed, log);
    log->push_back("parent resumed");
}

Co CountFrames(int* frames) {
    // Has no end of its own: it runs until it is stopped or its owner or scheduler is destroyed.
    // The count goes up after the wait, so n ticks give exactly n.
    for (;;) {
        co_await Wait::NextFrame();
        ++*frames;
    }
}

TEST_F(Routines, DestroyedOwnerEndsItsRoutinesSilentlyAndOthersGoOn) {
    int destroyed = 0, otherFrames = 0;
    std::vector<std::string> log;
    RoutineHandle mine = scheduler.Start(kOwner, GuardedParent(&destroyed, &log));
    RoutineHandle other = scheduler.Start(kOther, CountFrames(&otherFrames));
    // 10 frames of 0.02 s make 0.2 s, well short of the child's 1 s wait.
    Frames(10);
    EXPECT_EQ(log, std::vector<std::string>{"child waits"});

    scheduler.OnOwnerDestroyed(kOwner);
    EXPECT_EQ(destroyed, 2);  // the child's and the parent's locals
    EXPECT_FALSE(scheduler.IsRunning(mine));
    EXPECT_TRUE(scheduler.IsRunning(other));

    // 2 s more, enough for the child's wait to have ended had it survived its owner.
    Frames(100);
    EXPECT_EQ(log, std::vector<std::string>{"child waits"});  // never resumed
    EXPECT_EQ(destroyed, 2);
    // 10 frames before the owner was destroyed and 100 after it: the other owner's routine missed
    // none.
    EXPECT_EQ(otherFrames, 110);
    EXPECT_EQ(scheduler.Count(), 1u);
    EXPECT_TRUE(logged.empty());
}

// ---- time -----------------------------------------------------------------------------------------------

enum class TimeWaitKind { Seconds, Unscaled, Milliseconds, MillisecondsUnscaled };

// The four kinds all wait 100 ms and differ in unit and clock. The second argument of Milliseconds
// selects the unscaled clock.
Co TimedWait(TimeWaitKind kind, bool* done) {
    switch (kind) {
        case TimeWaitKind::Seconds:
            co_await Wait::Seconds(0.1f);
            break;
        case TimeWaitKind::Unscaled:
            co_await Wait::UnscaledSeconds(0.1f);
            break;
        case TimeWaitKind::Milliseconds:
            co_await Wait::Milliseconds(100);
            break;
        case TimeWaitKind::MillisecondsUnscaled:
            co_await Wait::Milliseconds(100, true);
            break;
    }
    *done = true;
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroAndUnscaledWaitsRunOn) {
    struct Case {
        TimeWaitKind kind;
        // Whether the wait is expected to finish on wall time alone, while game time stands still.
        bool unscaled;
    };
    const Case cases[] = {{TimeWaitKind::Seconds, false},
                          {TimeWaitKind::Unscaled, true},
                          {TimeWaitKind::Milliseconds, false},
                          {TimeWaitKind::MillisecondsUnscaled, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        bool done = false;
        scheduler.Start(kOwner, TimedWait(c.kind, &done));
        // 4 frames of 20 ms give 80 ms of wall time, one frame short of the 100 ms duration, so
        // even the unscaled waits are still pending.
        Frames(4, 0.02f, 0.0f);
        EXPECT_FALSE(done);
        Frame(0.02f, 0.0f);  // 5 x 20 ms of wall time, none of game time
        EXPECT_EQ(done, c.unscaled);
        Frames(100, 0.02f, 0.0f);
        EXPECT_EQ(done, c.unscaled);
        // Game time now starts from zero for the scaled waits: 80 ms after these four frames, and
        // 100 ms on the fifth. The unscaled ones finished long before.
        Frames(4, 0.02f, 1.0f);
        EXPECT_EQ(done, c.unscaled);
        Frame(0.02f, 1.0f);
        EXPECT_TRUE(done);
    }
}

Co WaitHalfSecond(int* resumedAtFrame, const int* frame) {
    co_await Wait::Seconds(0.5f);
    *resumedAtFrame = *frame;
}

TEST_F(Routines, TimeWaitEndsOnTheFrameThatReachesItsDurationDespiteFloatSteps) {
    int frame = 0, resumedAt = -1;
    scheduler.Start(kOwner, WaitHalfSecond(&resumedAt, &frame));
    // The loop counts with the outer variable because the routine reads it through its pointer on
    // resuming. It is set before the tick, so the stored value is the number of the tick that
    // ended the wait.
    for (frame = 1; frame <= 30; ++frame) Frame(0.02f);
    // 25 x 0.02 s is 0.5 s, but 0.02f is not exact and a running sum may land just below it. A
    // strict comparison could then end the wait one frame late, on 26.
    EXPECT_EQ(resumedAt, 25);
}

Co NextFrameThenWait(bool* done) {
    co_await Wait::NextFrame();
    co_await Wait::Seconds(0.04f);  // begun inside a tick: that tick's time does not count
    *done = true;
}

TEST_F(Routines, WaitBegunDuringATickCountsOnlyLaterFrames) {
    bool done = false;
    scheduler.Start(kOwner, NextFrameThenWait(&done));
    // The first tick ends NextFrame and begins the 0.04 s wait. The second brings it to 0.02 s and
    // the third to 0.04 s, so three ticks are needed; counting the first would finish it in two.
    Frame();
    Frame();
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

Co ZeroAndNegativeWaits(bool* done) {
    co_await Wait::Seconds(0.0f);
    co_await Wait::Milliseconds(-5);
    co_await Wait::UnscaledSeconds(-1.0f);
    *done = true;
}

TEST_F(Routines, ZeroOrNegativeDurationDoesNotSuspend) {
    bool done = false;
    // No Frame call follows: all three waits must pass straight through while Start is still
    // running.
    scheduler.Start(kOwner, ZeroAndNegativeWaits(&done));
    EXPECT_TRUE(done);
}

Co Tagged(int id, std::vector<int>* order) {
    for (;;) {
        co_await Wait::NextFrame();
        order->push_back(id);
    }
}

TEST_F(Routines, FrameTickResumesInStartOrderEvenInReusedSlots) {
    std::vector<int> order;
    RoutineHandle first = scheduler.Start(kOwner, Tagged(1, &order));
    scheduler.Start(kOwner, Tagged(2, &order));
    // Called outside a tick, so the slot is free at once for the third routine.
    scheduler.Stop(first);
    scheduler.Start(kOwner, Tagged(3, &order));  // takes the first routine's slot
    Frame();
    // Going through the slots by index would give {3, 2}, as routine 3 sits in the lower slot.
    // Start order gives {2, 3}.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

// ---- conditions ---------------------------------------------------------------------------------------

Co UntilFlag(const bool* flag, int* tests, bool* done, bool until) {
    // The lambda captures by reference, which works across suspensions because the parameters and
    // locals live in the coroutine frame, not on the caller's stack.
    std::function<bool()> condition = [&] {  // a named std::function works like a named lambda
        ++*tests;
        return *flag;
    };
    if (until) {
        co_await Wait::Until(condition);
    } else {
        co_await Wait::While(condition);
    }
    *done = true;
}

TEST_F(Routines, ConditionAlreadySatisfiedDoesNotSuspend) {
    for (bool until : {true, false}) {
        SCOPED_TRACE(until);
        // Satisfied from the outset in both forms: Until gets true and While gets false.
        bool flag = until, done = false;
        int tests = 0;
        scheduler.Start(kOwner, UntilFlag(&flag, &tests, &done, until));
        EXPECT_TRUE(done);  // within Start, no frame needed
        EXPECT_EQ(tests, 1);
        EXPECT_EQ(scheduler.Count(), 0u);
    }
}

TEST_F(Routines, ConditionIsTestedOncePerFrameAndResumesInTheFrameItHolds) {
    for (bool until : {true, false}) {
        SCOPED_TRACE(until);
        // The opposite start value, so both forms have to wait until the flag is turned round
        // below.
        bool flag = !until, done = false;
        int tests = 0;
        scheduler.Start(kOwner, UntilFlag(&flag, &tests, &done, until));
        // The test made inside Start counts as the first. Three frames bring it to 4, and the
        // frame in which the flag has changed makes it 5.
        EXPECT_EQ(tests, 1);
        Frames(3);
        Step();  // physics steps do not test conditions
        Step();
        EXPECT_EQ(tests, 4);
        EXPECT_FALSE(done);
        flag = until;
        Frame();
        EXPECT_EQ(tests, 5);
        EXPECT_TRUE(done);
        // Once the wait has ended, its condition is not called again.
        Frames(3);
        EXPECT_EQ(tests, 5);
    }
}

Co ThrowingCondition(std::string* caught) {
    int calls = 0;
    auto condition = [&]() -> bool {
        // Call 1 happens inside Start, call 2 in the first frame and call 3 in the second, so the
        // exception comes up during a tick and not in Start.
        if (++calls == 3) throw std::runtime_error("sensor lost");
        return false;
    };
    try {
        // The exception from the condition surfaces at this co_await, inside the routine, where an
        // ordinary catch can handle it. The routine then ends normally.
        co_await Wait::Until(condition);
    } catch (const std::runtime_error& e) {
        *caught = e.what();
    }
}

TEST_F(Routines, ConditionThatThrowsThrowsOutOfTheAwait) {
    std::string caught;
    scheduler.Start(kOwner, ThrowingCondition(&caught));
    Frame();
    EXPECT_TRUE(caught.empty());
    Frame();
    EXPECT_EQ(caught, "sensor lost");
    EXPECT_EQ(scheduler.Count(), 0u);
}

Co StoppedByItsCondition(RoutineScheduler* scheduler, const RoutineHandle* self, int* destroyed,
                         bool* wentOn) {
    Guard guard{destroyed};
    int tests = 0;
    auto condition = [&] {
        ++tests;
        // The first test runs inside Start, before the caller has stored the returned handle, so
        // *self is still empty then. The second test is the earliest one that can name this
        // routine.
        if (tests == 2) scheduler->Stop(*self);  // the frame holding `tests` must outlive this call
        return tests >= 2;                       // would let the routine go on, were it not stopped
    };
    co_await Wait::Until(condition);
    *wentOn = true;
}

TEST_F(Routines, ConditionThatStopsItsRoutineEndsItAfterTheTest) {
    RoutineHandle self;
    int destroyed = 0;
    bool wentOn = false;
    // The routine gets the address of the handle, not a copy, because the handle has no value
    // until Start returns.
    self = scheduler.Start(kOwner, StoppedByItsCondition(&scheduler, &self, &destroyed, &wentOn));
    Frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(wentOn);
    EXPECT_FALSE(scheduler.IsRunning(self));
}

// ---- children and exceptions --------------------------------------------------------------------------

Co Leaf(std::vector<std::string>* log, bool fail) {
    log->push_back("C start");
    co_await Wait::NextFrame();
    // Thrown after a wait, so it rises while the scheduler is resuming the routine, not while
    // Start is on the stack.
    if (fail) throw std::runtime_error("leaf broke");
    co_await Wait::Seconds(0.04f);
    log->push_back("C end");
}

Co Middle(std::vector<std::string>* log, bool fail, int* destroyed) {
    // Middle has no catch. Its guard shows that its frame is destroyed both on a normal end and
    // when the leaf's exception passes through.
    Guard guard{destroyed};
    log->push_back("B start");
    co_await Leaf(log, fail);
    log->push_back("B end");
}

Co Top(std::vector<std::string>* log, bool fail, bool catchIt, int* destroyed) {
    log->push_back("A start");
    if (catchIt) {
        try {
            co_await Middle(log, fail, destroyed);
        } catch (const std::runtime_error& e) {
            log->push_back(std::string("A caught ") + e.what());
        }
    } else {
        co_await Middle(log, fail, destroyed);
    }
    // The wait comes after the try block, as C++ does not allow co_await inside a catch handler.
    // It also shows that a routine can suspend again after catching a child's exception.
    co_await Wait::NextFrame();
    log->push_back("A end");
}

TEST_F(Routines, ChildrenThreeDeepRunInOrderAndPassExceptionsUp) {
    struct Case {
        bool fail, catchIt;
        std::vector<std::string> log;
        bool errorLogged;
    };
    const Case cases[] = {
        {false, false, {"A start", "B start", "C start", "C end", "B end", "A end"}, false},
        {true, true, {"A start", "B start", "C start", "A caught leaf broke", "A end"}, false},
        {true, false, {"A start", "B start", "C start"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.back());
        // The fixture's log is shared by the cases, so an error from one must not count in the
        // next.
        logged.clear();
        std::vector<std::string> log;
        int destroyed = 0, otherFrames = 0;
        RoutineHandle h = scheduler.Start(kOwner, Top(&log, c.fail, c.catchIt, &destroyed));
        scheduler.Start(kOther, CountFrames(&otherFrames));
        EXPECT_EQ(log.size(), 3u);  // all three ran up to the leaf's first wait inside Start
        // The longest case needs four frames: one for the leaf's NextFrame, two for its 0.04 s,
        // and one for the last wait in Top. Six leave some room.
        Frames(6);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(scheduler.IsRunning(h));
        EXPECT_EQ(otherFrames, 6);  // the scheduler keeps running after a failed routine
        ASSERT_EQ(logged.size(), c.errorLogged ? 1u : 0u);
        if (c.errorLogged) {
            EXPECT_EQ(logged[0], "ERROR: routine of owner 7 ended by an exception: leaf broke");
        }
        // The counting routine never ends by itself and holds a pointer to otherFrames, which goes
        // out of scope with this loop pass. It has to be stopped here.
        scheduler.StopAll(kOther);
    }
}

Co ThrowAtOnce() {
    throw std::logic_error("bad start");
    // Never reached, but it makes the function a coroutine. Without it the throw would leave the
    // plain call ThrowAtOnce() before Start was entered.
    co_return;
}

TEST_F(Routines, ExceptionBeforeTheFirstSuspensionIsLogged) {
    // The exception does not come out of Start. The caller gets back a handle that is no longer
    // running, and the error goes to the log.
    RoutineHandle h = scheduler.Start(kOwner, ThrowAtOnce());
    EXPECT_FALSE(scheduler.IsRunning(h));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "ERROR: routine of owner 7 ended by an exception: bad start");
}

// ---- stopping from inside -------------------------------------------------------------------------------

Co Successor(bool* ran) {
    *ran = true;
    // Keeps the successor alive until the following tick, so the test can see it running after the
    // routine that started it has ended.
    co_await Wait::NextFrame();
}

Co StopsItself(RoutineScheduler* scheduler, const RoutineHandle* self, RoutineHandle* next, bool* nextRan,
               int* destroyed, bool* wentOn, bool* runningAfterStop) {
    Guard guard{destroyed};
    co_await Wait::NextFrame();
    // From here the handle reports not running, although the body goes on to its next co_await.
    // The frame cannot be destroyed while its own code is executing.
    scheduler->Stop(*self);
    *runningAfterStop = scheduler->IsRunning(*self);
    *next = scheduler->Start(kOwner, Successor(nextRan));  // runs at once, nested in this routine
    co_await Wait::NextFrame();                            // the safe point: the stop takes effect here
    *wentOn = true;
}

TEST_F(Routines, RoutineThatStopsItselfAndStartsAnotherEndsAtItsNextSuspension) {
    RoutineHandle self, next;
    bool nextRan = false, wentOn = false, runningAfterStop = true;
    int destroyed = 0;
    self = scheduler.Start(
        kOwner, StopsItself(&scheduler, &self, &next, &nextRan, &destroyed, &wentOn, &runningAfterStop));
    Frame();
    EXPECT_FALSE(runningAfterStop);
    EXPECT_TRUE(nextRan);
    // The one tick has both resumed the routine and destroyed its frame at the second wait.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(scheduler.IsRunning(self));
    EXPECT_TRUE(scheduler.IsRunning(next));
    // The successor began its wait inside the previous tick, so the first of these frames ends it.
    Frames(3);
    EXPECT_FALSE(wentOn);
    EXPECT_FALSE(scheduler.IsRunning(next));  // the successor ended normally
}

Co DestroysItsOwner(RoutineScheduler* scheduler, RoutineHandle* restarted, bool* wentOn, int* destroyed) {
    Guard guard{destroyed};
    co_await Wait::NextFrame();
    // Other routines of this owner can be destroyed at once, since they are suspended. This one is
    // executing and lasts until its next wait.
    scheduler->OnOwnerDestroyed(kOwner);
    bool ran = false;
    *restarted = scheduler->Start(kOwner, Successor(&ran));  // a dying owner starts nothing
    co_await Wait::Seconds(1.0f);
    *wentOn = true;
}

TEST_F(Routines, RoutineThatDestroysItsOwnerEndsAndStartsNothingForIt) {
    // Starts out as a non-empty handle, so that IsEmpty below proves Start returned an empty one
    // rather than leaving it untouched.
    RoutineHandle restarted{0, 1};
    bool wentOn = false;
    int destroyed = 0, siblingDestroyed = 0;
    std::vector<std::string> log;
    scheduler.Start(kOwner, GuardedParent(&siblingDestroyed, &log));
    scheduler.Start(kOwner, DestroysItsOwner(&scheduler, &restarted, &wentOn, &destroyed));
    Frame();
    EXPECT_TRUE(restarted.IsEmpty());
    EXPECT_EQ(destroyed, 1);
    // The sibling was suspended in its child, so both of its guards ran.
    EXPECT_EQ(siblingDestroyed, 2);
    EXPECT_EQ(scheduler.Count(), 0u);
    // 1.2 s in all, longer than the 1 s wait that would otherwise have led to wentOn.
    Frames(60);
    EXPECT_FALSE(wentOn);

    bool ran = false;  // the owner's destruction is over: the id is usable again for whatever reason
    EXPECT_FALSE(scheduler.Start(kOwner, Successor(&ran)).IsEmpty());
}

// ---- physics steps ----------------------------------------------------------------------------------------

Co CountSteps(int* steps) {
    // Waits again straight after each step. A scheduler that also resumed waits added during the
    // current step would never leave it.
    for (;;) {
        co_await Wait::NextFixedStep();
        ++*steps;
    }
}

TEST_F(Routines, FixedStepWaitsResumeOncePerPhysicsStepOnly) {
    int steps = 0;
    scheduler.Start(kOwner, CountSteps(&steps));
    Frames(3);
    EXPECT_EQ(steps, 0);
    Step();
    EXPECT_EQ(steps, 1);  // resumed, then waits again: not resumed twice in one step
    Step();
    Step();
    // A frame tick after the steps adds nothing, so the count stays at the number of Step calls.
    Frame();
    EXPECT_EQ(steps, 3);
    time.timeScale = 0.0f;  // a frame with no physics step resumes nothing
    Frame(0.02f, 0.0f);
    EXPECT_EQ(steps, 3);
}

// ---- cancellation -----------------------------------------------------------------------------------------

enum class CancelWait { Seconds, Unscaled, Until, While };

// The token is taken by value, so the coroutine frame keeps its own copy for as long as the wait
// lasts.
Co CancellableWait(CancelWait kind, CancellationToken token, bool goOn, int* destroyed,
                   std::vector<std::string>* log) {
    Guard guard{destroyed};
    bool never = false;
    // never stays false, so Until(holds) and While(fails) cannot end by themselves. Cancellation
    // is the one way out of them here.
    auto holds = [&] { return never; };
    auto fails = [&] { return !never; };
    bool completed = true;
    switch (kind) {
        case CancelWait::Seconds:
            // The plain form ends the whole routine at this await when cancelled, so the log line
            // at the bottom is not reached. With ContinueOnCancel the await returns false and the
            // routine goes on to log "cancelled".
            completed = goOn ? co_await Wait::Seconds(10.0f, token).ContinueOnCancel()
                             : co_await Wait::Seconds(10.0f, token);
            break;
        case CancelWait::Unscaled:
            completed = goOn ? co_await Wait::Milliseconds(10000, true, token).ContinueOnCancel()
                             : co_await Wait::Milliseconds(10000, true, token);
            break;
        case CancelWait::Until:
            completed = goOn ? co_await Wait::Until(holds, token).ContinueOnCancel()
                             : co_await Wait::Until(holds, token);
            break;
        case CancelWait::While:
            completed = goOn ? co_await Wait::While(fails, token).ContinueOnCancel()
                             : co_await Wait::While(fails, token);
            break;
    }
    log->push_back(completed ? "completed" : "cancelled");
}

TEST_F(Routines, CancelledWaitEndsTheRoutineSilentlyOrReportsFalse) {
    for (CancelWait kind :
         {CancelWait::Seconds, CancelWait::Unscaled, CancelWait::Until, CancelWait::While}) {
        for (bool goOn : {false, true}) {
            // Puts both loop values into one number: 21 means CancelWait::Until with goOn set.
            SCOPED_TRACE(static_cast<int>(kind) * 10 + goOn);
            CancellationSource source;
            int destroyed = 0;
            std::vector<std::string> log;
            RoutineHandle h =
                scheduler.Start(kOwner, CancellableWait(kind, source.Token(), goOn, &destroyed, &log));
            Frames(3);
            EXPECT_TRUE(scheduler.IsRunning(h));
            // Called between ticks. The wait reacts in the next Frame, which is why the checks on
            // the routine come after it.
            source.Cancel();
            EXPECT_TRUE(source.IsCancellationRequested());
            Frame();
            EXPECT_FALSE(scheduler.IsRunning(h));
            EXPECT_EQ(destroyed, 1);
            EXPECT_EQ(log, goOn ? std::vector<std::string>{"cancelled"} : std::vector<std::string>{});
            EXPECT_TRUE(logged.empty());
        }
    }
}

// No frame is run here: a token cancelled beforehand is noticed when the wait begins, inside
// Start. With goOn the routine still continues and logs; without it the frame is destroyed on the
// spot.
TEST_F(Routines, AlreadyCancelledTokenEndsTheWaitAtOnce) {
    for (bool goOn : {false, true}) {
        CancellationSource source;
        source.Cancel();
        int destroyed = 0;
        std::vector<std::string> log;
        scheduler.Start(kOwner, CancellableWait(CancelWait::Until, source.Token(), goOn, &destroyed, &log));
        EXPECT_EQ(destroyed, 1);  // within Start
        EXPECT_EQ(log, goOn ? std::vector<std::string>{"cancelled"} : std::vector<std::string>{});
        EXPECT_EQ(scheduler.Count(), 0u);
    }
}

Co Announce(CancellationToken token, int id, std::vector<int>* faded) {
    co_await Wait::Seconds(1.0f, token);
    faded->push_back(id);
}

TEST_F(Routines, ReplacingTheSourceCancelsThePreviousWait) {
    std::vector<int> faded;
    CancellationSource source;
    scheduler.Start(kOwner, Announce(source.Token(), 1, &faded));
    Frames(10);
    // Replacing the source cancels the tokens handed out by the old one, without a call to Cancel.
    // The first routine has waited 0.2 s of its 1 s and never adds its id. The token for the
    // second must be taken after this line.
    source = CancellationSource();  // a newer announcement
    scheduler.Start(kOwner, Announce(source.Token(), 2, &faded));
    // 60 frames make 1.2 s, enough for a 1 s wait that was not cancelled to finish.
    Frames(60);
    EXPECT_EQ(faded, std::vector<int>{2});

    CancellationToken none;  // a default token never cancels
    scheduler.Start(kOwner, Announce(none, 3, &faded));
    Frames(60);
    EXPECT_EQ(faded, (std::vector<int>{2, 3}));
}

Co CancelledChildParent(CancellationToken token, int* destroyed, std::vector<std::string>* log) {
    Guard guard{destroyed};
    // Started with goOn false, so the cancelled child ends its parent as well. Nothing is thrown,
    // and the line after this await does not run.
    co_await CancellableWait(CancelWait::Seconds, token, false, destroyed, log);
    log->push_back("parent went on");
}

Co AwaitHandle(const RoutineHandle* target, std::vector<std::string>* log) {
    // Waits for a routine that was started on its own. Unlike a co_await on a child, the target's
    // ending by stop or cancellation does not end the waiter.
    co_await *target;
    log->push_back("waiter resumed");
}

TEST_F(Routines, CancellationInAChildEndsTheParentAndWakesHandleWaiters) {
    CancellationSource source;
    int destroyed = 0;
    std::vector<std::string> log;
    RoutineHandle h = scheduler.Start(kOwner, CancelledChildParent(source.Token(), &destroyed, &log));
    scheduler.Start(kOther, AwaitHandle(&h, &log));
    Frames(2);
    source.Cancel();
    Frame();
    EXPECT_EQ(destroyed, 2);
    // The cancelled pair logged nothing, while the other owner's waiter was woken in the tick that
    // ended its target.
    EXPECT_EQ(log, std::vector<std::string>{"waiter resumed"});
    EXPECT_EQ(scheduler.Count(), 0u);
}

// ---- handles ------------------------------------------------------------------------------------------

Co WaitFrames(int frames) {
    // Ends in the tick with the given number. With 0 it would end inside Start.
    for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
}

TEST_F(Routines, AwaitingAHandleResumesWhenThatRoutineEndsOrIsStopped) {
    std::vector<std::string> log;
    RoutineHandle target = scheduler.Start(kOwner, WaitFrames(3));
    scheduler.Start(kOther, AwaitHandle(&target, &log));
    Frames(2);
    EXPECT_TRUE(log.empty());
    Frame();  // the target ends in this tick and its waiter resumes in the same tick
    EXPECT_EQ(log, std::vector<std::string>{"waiter resumed"});

    log.clear();
    // Long enough that it cannot end by itself here, so the waiter can be woken by the Stop alone.
    target = scheduler.Start(kOwner, WaitFrames(100));
    scheduler.Start(kOther, AwaitHandle(&target, &log));
    scheduler.Stop(target);  // from outside a tick: the waiter resumes at the next one
    EXPECT_TRUE(log.empty());
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"waiter resumed"});

    log.clear();
    scheduler.Start(kOther, AwaitHandle(&target, &log));  // ended already: no suspension
    EXPECT_EQ(log, std::vector<std::string>{"waiter resumed"});
}

TEST_F(Routines, StaleHandlesNeverNameANewRoutine) {
    RoutineHandle first = scheduler.Start(kOwner, WaitFrames(1));
    Frame();
    EXPECT_FALSE(scheduler.IsRunning(first));
    RoutineHandle second = scheduler.Start(kOwner, WaitFrames(5));
    EXPECT_EQ(second.index, first.index);  // the slot is reused...
    EXPECT_NE(second, first);              // ...under a new generation
    // The index matches the second routine but the generation does not, so this call has no effect
    // on it.
    scheduler.Stop(first);
    EXPECT_TRUE(scheduler.IsRunning(second));

    std::vector<std::string> log;
    // The old handle counts as ended, so the waiter runs through inside Start instead of waiting
    // for the slot's new user.
    scheduler.Start(kOther, AwaitHandle(&first, &log));
    EXPECT_EQ(log, std::vector<std::string>{"waiter resumed"});

    // A default handle names no routine; stopping it or asking about it is allowed and changes
    // nothing.
    RoutineHandle empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(scheduler.IsRunning(empty));
    scheduler.Stop(empty);
    EXPECT_TRUE(scheduler.IsRunning(second));
}

// ---- depth ----------------------------------------------------------------------------------------------

Co AddOne(int* sum) {
    // Finishes without suspending, so its parent gets control back at once. This is the case where
    // a long sequence of awaits could pile up native stack frames.
    ++*sum;
    co_return;
}

// Runs the sequence twice because there are two ways in: the first loop runs inside Start, the
// second while a frame tick resumes the routine.
Co ManyChildren(int count, int* sum) {
    for (int i = 0; i < count; ++i) co_await AddOne(sum);
    co_await Wait::NextFrame();
    for (int i = 0; i < count; ++i) co_await AddOne(sum);
}

Co Recurse(int depth, int* reached, int* destroyed) {
    // Each level holds a guard, depth 0 included, so a depth of 10000 makes 10001 of them.
    Guard guard{destroyed};
    if (depth == 0) {
        *reached = 1;
        co_await Wait::NextFrame();
        co_await Wait::Seconds(10.0f);
        co_return;
    }
    // Levels above the innermost are suspended here. As each child ends, its parent adds one to
    // reached, giving 1 + 10000 when the whole chain has unwound.
    co_await Recurse(depth - 1, reached, destroyed);
    ++*reached;
}

TEST_F(Routines, TenThousandChildrenInSequenceAndInDepthKeepTheStackFlat) {
    int sum = 0;
    scheduler.Start(kOwner, ManyChildren(10000, &sum));
    EXPECT_EQ(sum, 10000);
    Frame();
    EXPECT_EQ(sum, 20000);
    EXPECT_EQ(scheduler.Count(), 0u);

    int reached = 0, destroyed = 0;
    scheduler.Start(kOther, Recurse(10000, &reached, &destroyed));
    // Takes the innermost level past NextFrame and into its 10 s wait, so the chain is destroyed
    // after it has been resumed once.
    Frame();
    EXPECT_EQ(reached, 1);
    scheduler.OnOwnerDestroyed(kOther);  // frames destroyed innermost first, without recursion
    EXPECT_EQ(destroyed, 10001);

    reached = 0;
    destroyed = 0;
    // Uses a new owner id, apart from the one just destroyed. This time the chain is left to
    // finish by itself.
    scheduler.Start(kOther + 1, Recurse(10000, &reached, &destroyed));
    // One frame for NextFrame, then 500 x 0.02 s for the 10 s wait. The whole chain has to unwind
    // in the last of these ticks.
    Frames(1 + 500);
    EXPECT_EQ(reached, 10001);  // every level resumed in turn after the innermost finished
    EXPECT_EQ(destroyed, 10001);
}

TEST_F(Routines, DestroyingTheSchedulerDestroysWaitingFrames) {
    int destroyed = 0;
    std::vector<std::string> log;
    {
        // The inner scope ends the scheduler's life while the routine is still waiting; destroying
        // it must destroy the child's and the parent's frames.
        RoutineScheduler local;
        RoutineScheduler::SetCurrent(&local);
        EXPECT_EQ(RoutineScheduler::Current(), &local);
        local.Start(kOwner, GuardedParent(&destroyed, &log));
    }
    EXPECT_EQ(destroyed, 2);
    // Nobody called SetCurrent(nullptr): the scheduler's destruction also cleared the current
    // pointer that named it.
    EXPECT_EQ(RoutineScheduler::Current(), nullptr);
}

}  // namespace
}  // namespace eng
