#pragma once
// The game's frame loop, one frame per Step(): the caller drives it, a desktop run until Step says the run
// is over, a platform whose main loop belongs to someone else (a browser's animation frames) one Step at a
// time. Headless and windowed runs share it. A frame: the window's events (windowed), the bot's inputs
// (--autoplay), the engine's update, bad data handled (shown in a window, or stopping a headless run),
// the frame drawn and shown through the presenter (windowed), the run report observed, and the pace held
// to the frame cap (windowed). A headless frame is a fixed 1/50 s; so is a counted windowed one
// (--frames), so a counted run is the same run every time.

#include <chrono>
#include <cstddef>
#include <vector>

#include "Autoplay.h"
#include "Options.h"
#include "RunReport.h"
#include "SceneMusic.h"
#include "platform/input/InputEvent.h"

namespace eng {
class Renderer;
class Runtime;
class Window;
}  // namespace eng

namespace brawl {

class FramePresenter;

class GameLoop {
public:
    using Clock = std::chrono::steady_clock;

    // A windowed run's screen; all three outlive the loop.
    struct Screen {
        eng::Window& window;
        eng::Renderer& renderer;
        FramePresenter& presenter;
    };

    // A headless loop.
    GameLoop(const Options& options, eng::Runtime& runtime);
    // A windowed loop.
    GameLoop(const Options& options, eng::Runtime& runtime, Screen screen);

    // Runs one frame; false once the run is over (its frame budget or levels spent, the window closed,
    // bad data in a headless run), and then nothing more is done.
    bool Step();

    // 0, or 1 once a headless run stopped on bad data.
    int ExitCode() const { return exitCode_; }
    int Frames() const { return frames_; }
    RunReport& Report() { return report_; }

private:
    GameLoop(const Options& options, eng::Runtime& runtime, const Screen* screen);
    bool StepHeadless();
    bool StepWindowed();
    // The window's events fed to the run; false when the window was closed.
    bool PollWindow();
    void FeedBot();
    // Shows (windowed) or stops on (headless: false) the bad data the game met this frame.
    bool HandleDataErrors();
    void Pace(Clock::time_point frameStart);

    const Options& options_;
    eng::Runtime& runtime_;
    eng::Window* window_ = nullptr;
    eng::Renderer* renderer_ = nullptr;
    FramePresenter* presenter_ = nullptr;
    Autoplay bot_;
    RunReport report_;
    SceneMusic music_;
    bool hadFocus_ = false;       // the window had the player's attention last frame
    bool endsWithLevel_ = false;  // the run ends when its levels are over
    long long budget_ = 0;        // frames the run may take
    int frames_ = 0;
    int exitCode_ = 0;
    std::size_t shownDataErrors_ = 0;
    std::vector<eng::InputEvent> events_;
    Clock::time_point last_ = Clock::now();
    bool behind_ = false;  // the last frame took longer than the frame cap allows
};

}  // namespace brawl
