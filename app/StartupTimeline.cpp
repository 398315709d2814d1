/*
 * Builds the start-up line piece by piece, stamping each step with the time elapsed since one
 * fixed start.
 */
#include "StartupTimeline.h"

namespace brawl {

long long StartupTimeline::Since(Clock::time_point when) const {
    // The cast drops the fraction: 167.9 ms gives 167.
    return std::chrono::duration_cast<std::chrono::milliseconds>(when - started_).count();
}

long long StartupTimeline::SinceStart() const {
    return Since(Clock::now());
}

void StartupTimeline::Mark(const char* step) {
    if (!text_.empty()) text_ += ", ";
    text_ += step;
    text_ += ' ';
    text_ += std::to_string(SinceStart());
    text_ += " ms";
}

}  // namespace brawl
