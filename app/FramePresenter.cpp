/*
 * Draws each simulated frame and swaps it onto the window, keeping at most one drawn frame back in
 * waiting_. Present either shows its frame at once or parks it there; the next Present, or Finish
 * at the end of the run, swaps the parked one. Show does every swap, so timing and log lines
 * follow frame order.
 */
#include "FramePresenter.h"

#include "FrameStats.h"
#include "StartupTimeline.h"
#include "core/LevelProbe.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

namespace brawl {

FramePresenter::FramePresenter(eng::Window& window, eng::Renderer& renderer, eng::RenderSystem* drawing,
                               FrameStats& stats, const StartupTimeline& timeline)
    : window_(window), renderer_(renderer), drawing_(drawing), stats_(stats), timeline_(timeline) {}

void FramePresenter::Present(eng::Engine& engine, int index, bool overlap) {
    // Without a hold the parked frame must be swapped before Render, whose drawing could otherwise
    // land in the same back buffer.
    const bool hold = overlap && waiting_ && drawing_ != nullptr && drawing_->CanHold();
    if (!hold) ShowWaiting();
    if (drawing_ != nullptr) drawing_->HoldSubmit(hold);
    engine.Render();
    // Does nothing if the parked frame was shown above; after a hold it has to precede SubmitHeld,
    // which releases the new frame's drawing.
    ShowWaiting();
    if (drawing_ != nullptr) drawing_->SubmitHeld();

    DrawnFrame drawn{index};
    // The level is on screen once it is built (a fresh install sees it behind the consent dialog); it is
    // playable once the flow has moved past the wait for consent.
    const LevelProbe& probe = LevelProbe::Current();
    // The member latches, so a single frame carries the mark and its log line waits for that
    // frame's swap.
    if (!levelShown_ && probe.levelShown) levelShown_ = drawn.levelShown = true;
    if (!playable_ && probe.playable) {
        playable_ = drawn.playable = true;
        stats_.SetPlayableFrame(index);
    }
    if (overlap) {
        renderer_.Flush();
        waiting_ = drawn;
    } else {
        Show(drawn);
    }
}

void FramePresenter::ShowWaiting() {
    if (!waiting_) return;
    const DrawnFrame drawn = *waiting_;
    waiting_.reset();
    Show(drawn);
}

void FramePresenter::Show(const DrawnFrame& drawn) {
    // Each frame reaches the screen alone: nothing of the next one may be in the back buffer yet.
    if (drawing_ != nullptr && drawing_->FramesSubmitted() != drawn.index + 1 && !saidOutOfTurn_) {
        // Frame 7 expects a count of 8; a count of 9 reports 1 later frame, once a run.
        saidOutOfTurn_ = true;
        eng::Debug::LogError("frame " + std::to_string(drawn.index) + " went on screen with " +
                             std::to_string(drawing_->FramesSubmitted() - drawn.index - 1) +
                             " later frame(s) already drawn into it");
    }
    window_.SwapBuffers();
    const auto shownAt = Clock::now();
    // 30 ms between swaps with 10 ms slept records 20 ms; the first frame counts from the
    // presenter's construction.
    stats_.Shown(drawn.index,
                 std::chrono::duration<float, std::milli>(shownAt - lastShown_ - slept_).count());
    lastShown_ = shownAt;
    slept_ = {};
    const std::string since = std::to_string(timeline_.SinceStart());
    if (drawn.levelShown) eng::Debug::Log("level on screen " + since + " ms after start");
    if (drawn.playable) eng::Debug::Log("level playable on screen " + since + " ms after start");
    if (drawn.index == 0) {
        eng::Debug::Log("first frame presented " + std::to_string(timeline_.Since(shownAt)) +
                        " ms after start (" + timeline_.Text() + ")");
    }
}

}  // namespace brawl
