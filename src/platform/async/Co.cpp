#include "platform/async/Co.h"

#include <cassert>

#include "platform/async/RoutineScheduler.h"

namespace eng {

Co& Co::operator=(Co&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Co::~Co() {
    if (handle_) handle_.destroy();
}

Co::ChildAwaiter Co::promise_type::await_transform(Co&& child) noexcept {
    assert(child.IsValid() && "awaiting a Co that was already started or awaited");
    // Taken out of the Co at once: the Co may be a temporary that g++ 12 destroys more than once.
    return ChildAwaiter(child.Release());
}

void Co::ChildAwaiter::await_suspend(Handle parent) noexcept {
    parent_ = &parent.promise();
    parent_->waitError = nullptr;
    parent_->scheduler->EnterChild(parent, child_);
}

void Co::ChildAwaiter::await_resume() const {
    if (parent_->waitError) std::rethrow_exception(std::exchange(parent_->waitError, nullptr));
}

bool Co::HandleAwaiter::await_suspend(Handle waiter) noexcept {
    return waiter.promise().scheduler->AwaitRoutine(waiter, target_);
}

}  // namespace eng
