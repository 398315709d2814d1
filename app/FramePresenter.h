#pragma once
// How a windowed run's frames reach the screen. Within the frame cap each frame is shown as soon as it
// is drawn, the least latency; so is the very first. Running flat out (or falling behind the cap) the
// next frame is simulated and recorded while this one is still being drawn: a software rasteriser draws
// on its own threads, and a phone's GPU works apart from its CPU anyway. Then the frame drawn last time
// round goes on screen once this one is simulated (and, where the render system can hold it, recorded),
// and only after that is this one handed to the driver: never the other way round, or the window's back
// buffer would show both. Each shown frame is timed (FrameStats) and checked to have reached the screen
// alone; the first one, the level's first and its first playable one are named in the log.

#include <chrono>
#include <optional>

namespace eng {
class Engine;
class RenderSystem;
class Renderer;
class Window;
}  // namespace eng

namespace brawl {

class FrameStats;
class StartupTimeline;

class FramePresenter {
public:
    using Clock = std::chrono::steady_clock;

    FramePresenter(eng::Window& window, eng::Renderer& renderer, eng::RenderSystem* drawing,
                   FrameStats& stats, const StartupTimeline& timeline);

    // Draws frame `index` of `engine` (already updated) and shows it, or keeps it to show after the next
    // one is simulated when `overlap`.
    void Present(eng::Engine& engine, int index, bool overlap);
    // The loop slept this long (paced or minimised): not part of any frame's time.
    void Slept(Clock::duration time) { slept_ += time; }
    // Shows the frame still waiting, at the end of the run.
    void Finish() { ShowWaiting(); }

private:
    // What a drawn frame showed, said when it reaches the screen.
    struct DrawnFrame {
        int index = 0;
        bool levelShown = false;
        bool playable = false;
    };
    void Show(const DrawnFrame& drawn);
    void ShowWaiting();

    eng::Window& window_;
    eng::Renderer& renderer_;
    eng::RenderSystem* drawing_;
    FrameStats& stats_;
    const StartupTimeline& timeline_;
    std::optional<DrawnFrame> waiting_;  // drawn, not yet on screen
    Clock::time_point lastShown_ = Clock::now();
    Clock::duration slept_{};
    bool levelShown_ = false;
    bool playable_ = false;
    bool saidOutOfTurn_ = false;
};

}  // namespace brawl
