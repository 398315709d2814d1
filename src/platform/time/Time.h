#pragma once
// The run's clock as game code reads it. The engine's frame function writes it; inside fixed updates
// DeltaTime is the fixed step. Time scale 0 stops scaled time (physics, scaled routines and tweens,
// animation); unscaled time keeps running.

#include <cstdint>

#include "platform/base/EngineSystem.h"

namespace eng {

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;   // seconds per physics step
    static constexpr float MaximumDeltaTime = 0.1f;  // seconds; a longer frame (a hitch) is cut to this

    static float DeltaTime() { return current_.deltaTime; }
    static float UnscaledDeltaTime() { return current_.unscaledDeltaTime; }
    static float TimeSinceStart() { return static_cast<float>(current_.time); }
    static float UnscaledTime() { return static_cast<float>(current_.unscaledTime); }
    static std::uint64_t FrameCount() { return current_.frameCount; }
    static bool InFixedStep() { return inFixedStep_; }

    static float TimeScale() { return timeScale_; }
    // Negative values are taken as 0.
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Frames per second the window runner aims for; 0 or less means as fast as vsync allows.
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static const FrameTime& Current() { return current_; }

    // Engine use: a fresh clock for a new run or test.
    static void Reset();

private:
    friend class Engine;
    static inline FrameTime current_{};
    static inline float timeScale_ = 1.0f;
    static inline int targetFrameRate_ = 60;
    static inline bool inFixedStep_ = false;
};

}  // namespace eng
