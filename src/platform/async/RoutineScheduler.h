#pragma once
// Runs the game's routines (eng::Co coroutines) on the frame loop. Routines belong to an owner (a scene
// object or component); when the owner is destroyed its routines end silently: their frames are destroyed
// (locals' destructors run) and they are never resumed again.
//
// - Start runs the routine at once, up to its first suspension, and returns its handle.
// - OnFixedStep resumes routines waiting for the next physics step; OnFrame resumes routines waiting for a
//   frame, for time or for a condition (see Wait.h for the exact timing), in the order they were started.
//   A new frame begins at OnInput (or, without one, at the first OnFixedStep or OnFrame after the last
//   OnFrame): that is how a wait begun in a component's Update knows it must skip this frame's tick.
// - Stop, StopAll and OnOwnerDestroyed asked for while the routine itself is running (it stops itself or
//   destroys its owner, directly or through something it calls) take effect when it next suspends: the
//   code up to that co_await still runs, nothing after it does.
// - Child routines (`co_await Child()`) run inside their parent's routine: one handle, one owner, one wait
//   at a time (the innermost frame's). The scheduler resumes each frame itself (a trampoline), so long
//   chains of children and deep recursion do not grow the machine stack.
// - A routine awaiting another's handle resumes in the same tick as that routine ends, or in the next tick
//   when it was stopped from outside one.
// - An exception that escapes a child is rethrown in its parent; one that escapes a routine is logged with
//   Debug::LogError and ends that routine only.
// Main thread only.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/async/CancellationSource.h"
#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/async/Wait.h"
#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"

namespace eng {

// The engine system that owns and resumes every routine of the run.
class RoutineScheduler final : public EngineSystem {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The current run's scheduler (the Runtime builds it). SetCurrent puts another in the current run's
    // slot (a test's own); it gives the slot back when it ends.
    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* scheduler);

    // Returns an empty handle (and drops the routine unrun) when the owner is being destroyed.
    RoutineHandle Start(OwnerId owner, Co routine);
    void Stop(RoutineHandle handle);
    void StopAll(OwnerId owner);
    // False once the routine has ended or a stop of it is pending.
    bool IsRunning(RoutineHandle handle) const;
    // Routines alive now (a routine whose stop is pending still counts until it suspends).
    std::size_t Count() const { return liveCount_; }

    int Priority() const override { return static_cast<int>(SystemPriority::Routines); }
    void OnInput(const FrameTime& time) override;
    void OnFixedStep(const FrameTime& time) override;
    void OnFrame(const FrameTime& time) override;
    void OnOwnerDestroyed(OwnerId owner) override;

private:
    std::weak_ptr<RunContext*> installedIn_;  // the run whose slot SetCurrent put this in
    friend class Co;
    friend class Wait;

    enum class WaitKind : std::uint8_t {
        None,  // running, or never suspended yet
        Child,
        NextFrame,
        NextFixedStep,
        ScaledTime,
        UnscaledTime,
        Condition,
        Routine,
        Ready,  // the awaited routine has ended; resumed by Drain
    };

    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool killRequested = false;
        bool continueOnCancel = false;
        bool until = true;
        WaitKind kind = WaitKind::None;
        OwnerId owner = 0;
        Co::Handle root;
        Co::Handle leaf;  // the innermost frame: the one that runs or waits
        std::uint64_t beganFrame = 0;
        std::uint64_t beganStep = 0;
        double elapsed = 0.0;
        double duration = 0.0;
        CancellationToken token;
        Wait::ConditionRef condition;
        RoutineHandle target;
        std::vector<RoutineHandle> waiters;
    };

    // Called by the awaiters of Co and Wait from inside the running routine.
    void EnterChild(Co::Handle parent, Co::Handle child);
    bool AwaitRoutine(Co::Handle waiter, RoutineHandle target);
    void Park(Co::Handle routine, WaitKind kind);
    void ParkTime(Co::Handle routine, double seconds, bool unscaled, CancellationToken token, bool goOn);
    void ParkCondition(Co::Handle routine, Wait::ConditionRef condition, bool until, CancellationToken token,
                       bool goOn);
    void CancelRunning(Co::Handle routine);

    Slot* LiveSlot(RoutineHandle handle);
    RoutineHandle HandleOf(std::uint32_t index) const { return {index, slots_[index].generation}; }
    Slot& Begin(Co::Handle routine);
    void BeginFrameIfNeeded();
    void Run(std::uint32_t index);
    void Resume(std::uint32_t index, bool completed);
    void Cancel(std::uint32_t index);
    void TestCondition(std::uint32_t index);
    void End(std::uint32_t index);     // deferred when the routine is running
    void Finish(std::uint32_t index);  // destroys the frames now
    void Drain();
    bool IsDying(OwnerId owner) const;
    void ForgetDying(OwnerId owner);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<RoutineHandle> order_;  // start order, compacted once per frame
    std::vector<RoutineHandle> ready_;
    std::unordered_map<OwnerId, std::vector<std::uint32_t>> byOwner_;
    std::vector<OwnerId> dyingOwners_;  // destroyed while one of their routines was running
    std::size_t liveCount_ = 0;
    std::uint64_t frame_ = 1;
    std::uint64_t step_ = 0;
    bool frameTicked_ = true;  // the current frame's OnFrame has run; the next call begins a new frame
    int depth_ = 0;            // routines (or conditions) on the machine stack
};

}  // namespace eng
