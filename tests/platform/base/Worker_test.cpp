/*
 * Checks that RunOnWorker passes a result or an exception back through its future, and that the
 * work runs on another thread exactly where kHasWorkerThreads says so.
 */
#include "platform/base/Worker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace eng {
namespace {

TEST(Worker, HandsBackTheResult) {
    auto future = RunOnWorker([] { return std::string("done"); });
    EXPECT_EQ(future.get(), "done");
}

TEST(Worker, HandsBackWhatTheWorkThrew) {
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    auto future = RunOnWorker([]() -> int { throw std::runtime_error("bad file"); });
    EXPECT_THROW(
        {
            try {
                future.get();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "bad file");
                // Thrown again so that EXPECT_THROW still sees it after the message check.
                throw;
            }
        },
        std::runtime_error);
}

TEST(Worker, RunsOnAnotherThreadWhereThereAreThreads) {
    const std::thread::id caller = std::this_thread::get_id();
    auto future = RunOnWorker([] { return std::this_thread::get_id(); });
    // Checks both ways: without worker threads the two ids must be equal.
    EXPECT_EQ(future.get() != caller, kHasWorkerThreads);
}

}  // namespace
}  // namespace eng
