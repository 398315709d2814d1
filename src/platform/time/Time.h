#pragma once
// The run's clock as game code reads it. The engine's frame function writes it; inside fixed updates
// DeltaTime is the fixed step. Time scale 0 stops scaled time (physics, scaled routines and tweens,
// animation); unscaled time keeps running. The clock belongs to the current run context; with no run,
// reads give a clock at zero and writes go nowhere.

#include <cstdint>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"

namespace eng {

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;   // seconds per physics step
    static constexpr float MaximumDeltaTime = 0.1f;  // seconds; a longer frame (a hitch) is cut to this

    static float DeltaTime() { return Read().current.deltaTime; }
    static float UnscaledDeltaTime() { return Read().current.unscaledDeltaTime; }
    static float TimeSinceStart() { return static_cast<float>(Read().current.time); }
    static float UnscaledTime() { return static_cast<float>(Read().current.unscaledTime); }
    static std::uint64_t FrameCount() { return Read().current.frameCount; }
    static bool InFixedStep() { return Read().inFixedStep; }

    static float TimeScale() { return Read().timeScale; }
    // Negative values are taken as 0.
    static void SetTimeScale(float scale) {
        if (ClockState* c = Write()) c->timeScale = scale < 0.0f ? 0.0f : scale;
    }

    // Frames per second the window runner aims for; 0 or less means as fast as vsync allows.
    static int TargetFrameRate() { return Read().targetFrameRate; }
    static void SetTargetFrameRate(int fps) {
        if (ClockState* c = Write()) c->targetFrameRate = fps;
    }

    static const FrameTime& Current() { return Read().current; }

    // Engine use: a fresh clock for a new run or test.
    static void Reset();

private:
    static const ClockState& Read() {
        static const ClockState stopped{};
        const RunContext* c = RunContext::Current();
        return c != nullptr ? c->clock : stopped;
    }
    static ClockState* Write() {
        RunContext* c = RunContext::Current();
        return c != nullptr ? &c->clock : nullptr;
    }
};

}  // namespace eng
