/*
 * Connects co_await expressions to the scheduler: await_ready settles a wait that needs no
 * suspension, await_suspend parks the routine with its wait's data, and await_resume reports the
 * outcome the scheduler left in the promise. A suspended cancellable wait keeps a pointer to that
 * promise, so a null promise_ means it never suspended.
 */
#include "platform/async/Wait.h"

#include "platform/async/RoutineScheduler.h"

namespace eng {

void Wait::NextFrameAwaiter::await_suspend(Co::Handle routine) const noexcept {
    routine.promise().scheduler->Park(routine, RoutineScheduler::WaitKind::NextFrame);
}

void Wait::NextFixedStepAwaiter::await_suspend(Co::Handle routine) const noexcept {
    routine.promise().scheduler->Park(routine, RoutineScheduler::WaitKind::NextFixedStep);
}

bool Wait::CancellableAwaiter::await_resume() const {
    if (!promise_) return result_;
    if (promise_->waitError) std::rethrow_exception(std::exchange(promise_->waitError, nullptr));
    return promise_->waitCompleted;
}

bool Wait::CancellableAwaiter::ReadyWhenCancelled() {
    if (!continueOnCancel_ || !token_.IsCancellationRequested()) return false;
    result_ = false;
    return true;
}

bool Wait::TimeAwaiter::await_ready() {
    if (ReadyWhenCancelled()) return true;
    if (token_.IsCancellationRequested()) return false;  // await_suspend ends the routine
    // The negated comparison makes NaN, like zero or a negative duration, go on without
    // suspending.
    return !(seconds_ > 0.0);
}

void Wait::TimeAwaiter::await_suspend(Co::Handle routine) noexcept {
    promise_ = &routine.promise();
    if (token_.IsCancellationRequested()) {
        promise_->scheduler->CancelRunning(routine);
        return;
    }
    promise_->scheduler->ParkTime(routine, seconds_, unscaled_, token_, continueOnCancel_);
}

bool Wait::ConditionAwaiter::await_ready() {
    if (ReadyWhenCancelled()) return true;
    if (token_.IsCancellationRequested()) return false;
    // An exception from the predicate leaves the co_await directly here; one thrown in a later
    // tick arrives through waitError.
    return condition_() == until_;
}

void Wait::ConditionAwaiter::await_suspend(Co::Handle routine) noexcept {
    promise_ = &routine.promise();
    if (token_.IsCancellationRequested()) {
        promise_->scheduler->CancelRunning(routine);
        return;
    }
    promise_->scheduler->ParkCondition(routine, condition_, until_, token_, continueOnCancel_);
}

}  // namespace eng
