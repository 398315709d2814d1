#pragma once
// The times of a windowed run's frames, from one frame on screen to the next less any time the loop
// slept: each long frame is named in the log as it happens (the first few only, so a slow machine is not
// spammed), and the run ends with one summary line that the start-up benchmark reads.

#include <string>
#include <vector>

namespace brawl {

class FrameStats {
public:
    static constexpr float LongFrameMs = 50.0f;  // milliseconds: a frame a player sees freeze
    static constexpr int LongFramesLogged = 10;

    // Frame `index` took `ms` to reach the screen after the one before it.
    void Shown(int index, float ms);
    // The frame the level became playable in (its own frames are those after the next one), or none.
    void SetPlayableFrame(int index) { playableFrame_ = index; }
    bool Empty() const { return frameMs_.empty(); }
    // "frame times: N frames, median ..., longest ... at frame ..., longest after the first ..., level
    // median ...".
    std::string Summary() const;

private:
    std::vector<float> frameMs_;
    int longFrames_ = 0;
    int playableFrame_ = -1;
};

}  // namespace brawl
