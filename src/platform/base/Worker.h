#pragma once
// Work started on a worker thread now and collected later through its future. A build without threads
// (the browser's: any static host can serve it, with no cross-origin isolation) does the work at once
// and returns a future that is already ready, so callers are the same on both.

#include <exception>
#include <future>
#include <type_traits>
#include <utility>

namespace eng {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasWorkerThreads = false;
#else
inline constexpr bool kHasWorkerThreads = true;
#endif

template <typename F>
auto RunOnWorker(F&& work) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
    using R = std::invoke_result_t<std::decay_t<F>>;
    if constexpr (kHasWorkerThreads) {
        return std::async(std::launch::async, std::forward<F>(work));
    } else {
        std::promise<R> promise;
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                promise.set_value();
            } else {
                promise.set_value(work());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        return promise.get_future();
    }
}

}  // namespace eng
