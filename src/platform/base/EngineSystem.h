#pragma once
// The engine's subsystems (routines, tweens, physics, cameras, rendering, ...) plug into the frame function
// through this one interface, so the frame order is written down once, in the frame function, and the
// subsystems stay independent of each other and of the scene code.
//
// One frame, in order (each phase calls the registered systems by ascending priority, then registration):
//   1. OnInput                 input events -> gesture recognizers and joystick
//   2. while the scaled accumulator holds a fixed step (0.02 s):
//        components' FixedUpdate, then OnFixedStep (physics-step routines and tweens),
//        then OnPhysicsStep (the world step, then its buffered contact notifications)
//   3. components' Update, then OnFrame (frame routines, then frame tweens)
//   4. components' LateUpdate, then OnLateFrame (camera follow, bone attachers, UI anchoring)
//   5. end of frame: deferred destroys (OnOwnerDestroyed for each), scene activation, then OnRender
//      (skipped when headless)

#include <cstdint>

namespace eng {

// Identity of whatever owns routines, tweens or bodies: a scene object or a component. 0 means none.
// Ids are never reused within a run, so a stale id can never name a new owner.
using OwnerId = std::uint64_t;

struct FrameTime {
    float deltaTime = 0.0f;          // seconds, scaled by timeScale (the fixed step inside phase 2)
    float unscaledDeltaTime = 0.0f;  // seconds, wall time of this frame or step
    double time = 0.0;               // seconds of scaled time since start
    double unscaledTime = 0.0;       // seconds of unscaled time since start
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Lower runs first within a phase. Routines use 100, tweens 200, physics 300, cameras 400, UI 500,
    // rendering 900.
    virtual int Priority() const { return 500; }

    virtual void OnInput(const FrameTime&) {}
    virtual void OnFixedStep(const FrameTime&) {}
    virtual void OnPhysicsStep(const FrameTime&) {}
    virtual void OnFrame(const FrameTime&) {}
    virtual void OnLateFrame(const FrameTime&) {}
    virtual void OnRender(const FrameTime&) {}

    // The owner is destroyed: end everything bound to it silently (never resume or call back into it).
    virtual void OnOwnerDestroyed(OwnerId) {}
};

}  // namespace eng
