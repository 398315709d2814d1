#pragma once
// What a routine can wait for. Every wait is a small plain value (trivially destructible, so g++ 12 cannot
// destroy it twice) that records on the routine what the scheduler must watch for:
//
//     co_await eng::Wait::NextFrame();                       // the next frame tick
//     co_await eng::Wait::NextFixedStep();                   // the next physics step
//     co_await eng::Wait::Seconds(0.5f);                     // scaled time: frozen at time scale 0
//     co_await eng::Wait::UnscaledSeconds(5.0f);             // wall time: runs while the game is paused
//     co_await eng::Wait::Milliseconds(700);                 // scaled; Milliseconds(700, true) is unscaled
//     auto ready = [&] { return ads.IsAccepted(); };         // a named predicate, never a temporary
//     co_await eng::Wait::Until(ready);                      // tested at once, then once per frame
//     co_await eng::Wait::While(ready);
//
// Timing:
// - A wait begun during a frame is first looked at in the next frame's tick, so "next frame" is never the
//   frame that is running and a time wait counts only frames after the one it began in. Time waits add the
//   tick's deltaTime (scaled) or unscaledDeltaTime and end on the first tick that reaches their duration
//   (within kTimeTolerance, so 25 ticks of 0.02 s make 0.5 s). A duration of zero or less does not suspend.
// - Until/While test their predicate when awaited; when it already holds the routine goes on without
//   suspending. Otherwise it is tested exactly once in every later frame tick. A predicate that throws
//   throws out of the co_await.
//
// Cancellation: the time and condition waits take an optional CancellationToken, checked when awaited and
// then at every frame tick before the wait's own test.
// - By default a cancelled wait ends the routine silently: its frames (and those of every parent that
//   awaits it as a child) are destroyed, locals' destructors run, nothing after the wait runs. Routines that
//   `co_await` its handle see it as ended.
// - `.ContinueOnCancel()` keeps the routine going instead: the co_await then yields false when the wait was
//   cancelled and true when it ran out or its condition was met.
//       if (!co_await eng::Wait::Milliseconds(450, false, token).ContinueOnCancel()) { ... }

#include <memory>
#include <type_traits>

#include "platform/async/CancellationSource.h"
#include "platform/async/Co.h"

namespace eng {

// The waits a routine can await (the factory functions below); the awaiter types are what they return.
class Wait final {
public:
    Wait() = delete;

    // Seconds by which a time wait may fall short of its duration and still end (float frame deltas do
    // not add up exactly): 1e-5.
    static constexpr double kTimeTolerance = 1e-5;

    // A predicate referenced by a condition wait. It must outlive the wait; a local of the routine does.
    struct ConditionRef {
        void* object = nullptr;
        bool (*call)(void*) = nullptr;
        bool operator()() const { return call(object); }
    };

    // Resumes at the next frame tick.
    class NextFrameAwaiter {
    public:
        using RoutineAwaiterTag = void;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Co::Handle routine) const noexcept;
        void await_resume() const noexcept {}
    };

    // Resumes at the next physics step; one begun inside a step waits for the following step.
    class NextFixedStepAwaiter {
    public:
        using RoutineAwaiterTag = void;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Co::Handle routine) const noexcept;
        void await_resume() const noexcept {}
    };

    // Shared by the cancellable waits: the result and the cancellation policy.
    class CancellableAwaiter {
    public:
        using RoutineAwaiterTag = void;
        bool await_resume() const;

    protected:
        bool ReadyWhenCancelled();  // true when the token is cancelled and the routine goes on
        CancellationToken token_;
        bool continueOnCancel_ = false;
        bool result_ = true;
        Co::promise_type* promise_ = nullptr;
    };

    // Resumes once the frame ticks have added up its duration of scaled or unscaled time.
    class TimeAwaiter : public CancellableAwaiter {
    public:
        TimeAwaiter(double seconds, bool unscaled, CancellationToken token) noexcept
            : seconds_(seconds), unscaled_(unscaled) {
            token_ = token;
        }
        // See "Cancellation" above.
        TimeAwaiter ContinueOnCancel() const noexcept {
            TimeAwaiter copy = *this;
            copy.continueOnCancel_ = true;
            return copy;
        }
        bool await_ready();
        void await_suspend(Co::Handle routine) noexcept;

    private:
        double seconds_;
        bool unscaled_;
    };

    // Resumes when its predicate holds (Until) or stops holding (While).
    class ConditionAwaiter : public CancellableAwaiter {
    public:
        ConditionAwaiter(ConditionRef condition, bool until, CancellationToken token) noexcept
            : condition_(condition), until_(until) {
            token_ = token;
        }
        ConditionAwaiter ContinueOnCancel() const noexcept {
            ConditionAwaiter copy = *this;
            copy.continueOnCancel_ = true;
            return copy;
        }
        bool await_ready();
        void await_suspend(Co::Handle routine) noexcept;

    private:
        ConditionRef condition_;
        bool until_;  // true: wait until it holds; false: wait while it holds
    };

    static NextFrameAwaiter NextFrame() noexcept { return {}; }
    static NextFixedStepAwaiter NextFixedStep() noexcept { return {}; }
    static TimeAwaiter Seconds(float seconds, CancellationToken token = {}) noexcept {
        return TimeAwaiter(seconds, false, token);
    }
    static TimeAwaiter UnscaledSeconds(float seconds, CancellationToken token = {}) noexcept {
        return TimeAwaiter(seconds, true, token);
    }
    // Whole milliseconds, as the game's delays are given; scaled unless ignoreTimeScale.
    static TimeAwaiter Milliseconds(int milliseconds, bool ignoreTimeScale = false,
                                    CancellationToken token = {}) noexcept {
        return TimeAwaiter(milliseconds / 1000.0, ignoreTimeScale, token);
    }

    // The predicate is anything callable as bool() -- a lambda or a std::function -- given as a named
    // local (see Co.h for why): it is referenced, not copied.
    template <class F>
    static ConditionAwaiter Until(F&& condition, CancellationToken token = {}) noexcept {
        return ConditionAwaiter(Reference(std::forward<F>(condition)), true, token);
    }
    template <class F>
    static ConditionAwaiter While(F&& condition, CancellationToken token = {}) noexcept {
        return ConditionAwaiter(Reference(std::forward<F>(condition)), false, token);
    }

private:
    template <class F>
    static ConditionRef Reference(F&& condition) noexcept {
        static_assert(std::is_lvalue_reference_v<F>,
                      "Wait::Until/While need a named predicate: bind the lambda to a local first "
                      "(auto ready = [&] { ... }; co_await eng::Wait::Until(ready);). g++ 12 destroys a "
                      "lambda built inside a co_await expression twice.");
        using Target = std::remove_reference_t<F>;
        static_assert(std::is_invocable_r_v<bool, Target&>, "the predicate must be callable as bool()");
        ConditionRef ref;
        ref.object = const_cast<void*>(static_cast<const void*>(std::addressof(condition)));
        ref.call = [](void* object) -> bool { return static_cast<bool>((*static_cast<Target*>(object))()); };
        return ref;
    }
};

static_assert(std::is_trivially_destructible_v<Wait::TimeAwaiter> &&
              std::is_trivially_destructible_v<Wait::ConditionAwaiter> &&
              std::is_trivially_destructible_v<Co::ChildAwaiter>);

}  // namespace eng
