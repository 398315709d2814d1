#include "GameLoop.h"

#include <cstdio>
#include <limits>
#include <thread>

#include "FramePresenter.h"
#include "platform/assets/DataErrors.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/ErrorWindow.h"
#include "platform/ui/UITextureRegistry.h"
#include "platform/window/Window.h"
#include "popups/PausePopup.h"

namespace brawl {
namespace {

constexpr int kDefaultHeadlessFrames = 600;  // 12 s of game time when no --frames is given
// A run that ends with its level (--autoplay headless, or --report) still stops after 10 minutes of game
// time a level, as "unfinished", so a level that cannot end never holds a headless run for good.
constexpr long long kLevelRunFrameCap = 30000;
#if defined(__EMSCRIPTEN__)
// A browser calls each frame at its display's refresh and stops calling while the page is hidden; a wait
// of ours would only hold its page up (a sleep there spins).
constexpr bool kPacedByHost = true;
#else
constexpr bool kPacedByHost = false;
#endif

}  // namespace

GameLoop::GameLoop(const Options& options, eng::Runtime& runtime) : GameLoop(options, runtime, nullptr) {}

GameLoop::GameLoop(const Options& options, eng::Runtime& runtime, Screen screen)
    : GameLoop(options, runtime, &screen) {}

GameLoop::GameLoop(const Options& options, eng::Runtime& runtime, const Screen* screen)
    : options_(options),
      runtime_(runtime),
      bot_(options.bot, eng::Random::CurrentSeed()),
      report_(options.level, eng::Random::CurrentSeed(), options.levels) {
    if (options.autoplay) report_.SetBot(BotSkillName(options.bot));
    if (screen != nullptr) {
        window_ = &screen->window;
        renderer_ = &screen->renderer;
        presenter_ = &screen->presenter;
        // A person plays a window for as long as they like; a reported run closes with its levels.
        endsWithLevel_ = !options.report.empty();
        budget_ = options.frames ? *options.frames : std::numeric_limits<long long>::max();
    } else {
        // A bot-played or reported headless run plays its levels and ends with the last.
        endsWithLevel_ = options.autoplay || !options.report.empty();
        budget_ = options.frames
                      ? *options.frames
                      : (endsWithLevel_ ? kLevelRunFrameCap * options.levels : kDefaultHeadlessFrames);
    }
}

bool GameLoop::Step() {
    if (frames_ >= budget_ || exitCode_ != 0) return false;
    const bool goOn = window_ != nullptr ? StepWindowed() : StepHeadless();
    return goOn && frames_ < budget_;
}

bool GameLoop::StepHeadless() {
    FeedBot();
    runtime_.engine().Frame(eng::Time::FixedDeltaTime);
    if (!HandleDataErrors()) return false;
    report_.Observe(++frames_);
    return !(endsWithLevel_ && report_.LevelOver());
}

bool GameLoop::StepWindowed() {
    if (!PollWindow()) return false;
    // The UI pictures at the density of the window's pixels as they are now: a resized window has them
    // drawn again on a worker, swapped in when done.
    eng::PictureLibrary::FollowScreen(glm::vec2(renderer_->DrawableSize()),
                                      eng::UITextureRegistry::Instance());
    FeedBot();
    const auto now = Clock::now();
    float delta = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    // The player turned away (another window took the focus, or this one was minimised): a fight
    // pauses and waits for them. A bot never turns away; a window that never had the focus (a display
    // without a window manager) is not "turned away" either.
    const bool attending = window_->HasFocus() && !window_->IsMinimized();
    if (hadFocus_ && !attending && !options_.autoplay) PausePopup::PauseNow();
    hadFocus_ = attending;
    if (window_->IsMinimized()) {
        // The game's clock stops while nobody can see it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last_ = Clock::now();
        presenter_->Slept(last_ - now);
        return true;
    }
    if (options_.frames) delta = eng::Time::FixedDeltaTime;  // counted runs are the same run every time
    runtime_.engine().Update(delta);
    HandleDataErrors();
    music_.Follow(runtime_.engine());
    const int fps = eng::Time::TargetFrameRate();
    const bool capped = fps > 0 && !options_.frames && !kPacedByHost;
    presenter_->Present(runtime_.engine(), frames_, frames_ > 0 && (!capped || behind_));
    report_.Observe(++frames_);
    if (endsWithLevel_ && report_.LevelOver()) return false;
    if (capped) Pace(now);
    return true;
}

bool GameLoop::PollWindow() {
    events_.clear();
    const bool open = window_->PollEvents(events_);
    for (const eng::InputEvent& e : events_) {
        runtime_.Feed(e);
        if (e.type == eng::InputEvent::Type::Resized) {
            renderer_->Resize(window_->DrawableSize(), glm::vec2(window_->Size()));
            runtime_.SetScreenSize(glm::vec2(window_->Size()));
        }
    }
    return open;
}

void GameLoop::FeedBot() {
    if (!options_.autoplay) return;
    for (const eng::InputEvent& e : bot_.Decide(runtime_.ScreenSize(), eng::Time::FixedDeltaTime))
        runtime_.Feed(e);
}

bool GameLoop::HandleDataErrors() {
    const std::size_t errors = eng::DataErrors::Count();
    if (window_ != nullptr) {
        // Bad data the game met stops the level; the player sees what and where instead of a frozen screen.
        if (errors != shownDataErrors_) {
            shownDataErrors_ = errors;
            eng::ErrorWindow::Show(runtime_.engine(), eng::ErrorWindow::Kind::Blocking,
                                   "The game data is broken", eng::DataErrors::All());
        }
        return true;
    }
    if (errors == 0) return true;
    // Nobody is watching a headless run, so it stops and says why.
    for (const std::string& e : eng::DataErrors::All())
        std::fprintf(stderr, "brawl: bad game data: %s\n", e.c_str());
    eng::Debug::LogError("stopped after " + std::to_string(frames_ + 1) + " frames headless: bad game data");
    exitCode_ = 1;
    return false;
}

void GameLoop::Pace(Clock::time_point frameStart) {
    const int fps = eng::Time::TargetFrameRate();
    const auto next =
        frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto before = Clock::now();
    behind_ = before >= next;
    std::this_thread::sleep_until(next);
    presenter_->Slept(Clock::now() - before);
}

}  // namespace brawl
