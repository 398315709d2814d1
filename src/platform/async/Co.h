#pragma once
// The coroutine type of every routine:
//
//     eng::Co Blink(int times) {
//         for (int i = 0; i < times; ++i) {
//             co_await eng::Wait::Seconds(0.5f);
//             ...
//         }
//     }
//     scheduler.Start(owner, Blink(3));
//
// A Co does nothing until it is started with RoutineScheduler::Start or awaited by a running routine
// (`co_await Child(...)`); from then on the scheduler owns and destroys its frame. A Co that is dropped
// without being started destroys its frame unrun.
//
// Rules (g++ 12 miscompiles the alternatives; the types below turn most mistakes into compile errors):
// - Inside a routine only eng::Wait waits, child routines (`co_await Child()` or `co_await std::move(co)`)
//   and RoutineHandles can be awaited. Anything else does not compile.
// - Build no lambda and no braced temporary inside a co_await expression. g++ 12 destroys such a
//   temporary twice. Bind it to a local first, then await:
//       auto ready = [&] { return door.IsOpen(); };
//       co_await eng::Wait::Until(ready);
//   Wait::Until and Wait::While refuse a temporary predicate at compile time for this reason.
// - Never make a routine from a capturing lambda (`[this]() -> eng::Co { ... }()`): the lambda object dies
//   at the end of the statement and the routine reads its captures after the first suspension. Write
//   routines as member or free functions and pass what they need as parameters (copied into the frame).
// - After every co_await, re-resolve other objects through their Ref<T>: they may have died meanwhile.

#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/async/Coroutine.h"
#include "platform/async/RoutineHandle.h"

namespace eng {

class RoutineScheduler;

// What a routine may await: the types of eng::Wait, Co's child and handle awaiters (tagged).
template <class T>
concept RoutineAwaiter = requires {
    typename std::remove_cvref_t<T>::RoutineAwaiterTag;
};

template <class>
inline constexpr bool kNotAwaitableInRoutine = false;

// The return type of every routine and of every child routine it awaits; move-only, owns its frame until
// started or awaited.
class [[nodiscard]] Co {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // Awaits a child routine: the child runs at once, inside the awaiting routine, and the parent resumes
    // when it has finished. An exception escaping the child is rethrown here.
    class ChildAwaiter {
    public:
        using RoutineAwaiterTag = void;
        explicit ChildAwaiter(Handle child) noexcept : child_(child) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const;

    private:
        Handle child_;
        promise_type* parent_ = nullptr;
    };

    // Awaits another started routine until it has ended; does not suspend when it is not running.
    class HandleAwaiter {
    public:
        using RoutineAwaiterTag = void;
        explicit HandleAwaiter(RoutineHandle target) noexcept : target_(target) {}
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle waiter) noexcept;
        void await_resume() const noexcept {}

    private:
        RoutineHandle target_;
    };

    struct promise_type {
        Co get_return_object() noexcept { return Co(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        template <RoutineAwaiter A>
        std::remove_cvref_t<A> await_transform(A&& awaiter) noexcept {
            return awaiter;
        }
        ChildAwaiter await_transform(Co&& child) noexcept;
        HandleAwaiter await_transform(RoutineHandle target) noexcept { return HandleAwaiter(target); }
        template <class T>
        requires(!RoutineAwaiter<T>) void await_transform(T&&) {
            static_assert(kNotAwaitableInRoutine<T>,
                          "a routine awaits only eng::Wait waits, a child eng::Co as an rvalue "
                          "(co_await Child() or co_await std::move(co)) or an eng::RoutineHandle");
        }

        // Filled in by the scheduler; the frame is not touched by anything else while it lives.
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Handle parent;                 // the routine that awaits this one, empty at the top
        std::exception_ptr error;      // what escaped this frame
        std::exception_ptr waitError;  // thrown by the awaited child or a condition, rethrown on resume
        bool waitCompleted = true;     // false when the awaited wait was cancelled
    };

    Co() = default;
    Co(Co&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Co& operator=(Co&& other) noexcept;
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co();

    // False for a moved-from Co.
    bool IsValid() const noexcept { return static_cast<bool>(handle_); }

private:
    friend class RoutineScheduler;
    explicit Co(Handle handle) noexcept : handle_(handle) {}
    Handle Release() noexcept { return std::exchange(handle_, {}); }

    Handle handle_;
};

}  // namespace eng
