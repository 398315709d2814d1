#pragma once
// Names one started routine. Generational: once that routine has ended (finished, stopped, cancelled or
// killed with its owner) the handle reads as not running forever, even after its slot serves a new routine.

#include <cstdint>

namespace eng {

// A routine as returned by RoutineScheduler::Start. Cheap to copy; an empty handle names no routine.
// `co_await handle` inside a routine waits until that routine has ended (a stopped routine counts as
// ended). A handle belongs to the scheduler that started it.
struct RoutineHandle {
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

    std::uint32_t index = kNoIndex;
    std::uint32_t generation = 0;

    bool IsEmpty() const { return index == kNoIndex; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

}  // namespace eng
