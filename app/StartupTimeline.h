#pragma once
// When each step of a windowed start was done, in milliseconds since the process started: the line the
// first presented frame is logged with ("setup 0 ms, window 167 ms, renderer 167 ms, first scene 168 ms"),
// which the start-up benchmark reads.

#include <chrono>
#include <string>

namespace brawl {

class StartupTimeline {
public:
    using Clock = std::chrono::steady_clock;

    explicit StartupTimeline(Clock::time_point started) : started_(started) {}

    // Whole milliseconds from the start to now.
    long long SinceStart() const;
    // Milliseconds from the start to `when`.
    long long Since(Clock::time_point when) const;
    // Notes that `step` is done now.
    void Mark(const char* step);
    // The steps so far, in order: "setup 0 ms, window 167 ms".
    const std::string& Text() const { return text_; }

private:
    Clock::time_point started_;
    std::string text_;
};

}  // namespace brawl
