#include "FrameStats.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Log.h"

namespace brawl {
namespace {

float MedianOf(std::vector<float> v) {
    if (v.empty()) return 0.0f;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

void FrameStats::Shown(int index, float ms) {
    frameMs_.push_back(ms);
    if (ms > LongFrameMs && ++longFrames_ <= LongFramesLogged) {
        eng::Debug::Log("long frame " + std::to_string(index) + ": " + std::to_string(static_cast<int>(ms)) +
                        " ms");
    }
}

std::string FrameStats::Summary() const {
    if (frameMs_.empty()) return "frame times: no frame shown";
    const auto longest = std::max_element(frameMs_.begin(), frameMs_.end());
    // The level's own frames: from the one after it became playable (that one may still settle in).
    std::vector<float> level;
    if (playableFrame_ >= 0 && playableFrame_ + 2 < static_cast<int>(frameMs_.size()))
        level.assign(frameMs_.begin() + playableFrame_ + 2, frameMs_.end());
    // The first frame's time also counts in "first frame presented"; the longest after it is the worst
    // hitch a player sees once something is on screen.
    const float afterFirst =
        frameMs_.size() > 1 ? *std::max_element(frameMs_.begin() + 1, frameMs_.end()) : 0.0f;
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame times: %zu frames, median %.2f ms, longest %.1f ms at frame %d, longest after the "
                  "first %.1f ms, level median %.2f ms",
                  frameMs_.size(), static_cast<double>(MedianOf(frameMs_)), static_cast<double>(*longest),
                  static_cast<int>(longest - frameMs_.begin()), static_cast<double>(afterFirst),
                  static_cast<double>(MedianOf(level)));
    return line;
}

}  // namespace brawl
