#pragma once
// The engine's subsystems (routines, tweens, physics, cameras, rendering, ...) plug into the frame function
// through this one interface. The frame order is written down here, once, beside the priorities that
// order the systems within each phase; Engine::Frame follows it.
//
// One frame, in order (each phase calls the registered systems by ascending SystemPriority, then by
// registration):
//   1. input           OnInput: the routine scheduler opens the frame first, then UI input takes the
//                      pointers a widget is under, then input feeds the rest to gesture recognizers and
//                      the joystick (a routine started from a swipe first resumes in the next frame)
//   2. physics steps   pending Starts; then while the scaled accumulator holds a fixed step (0.02 s):
//                      components' FixedUpdate, OnFixedStep (physics-step routines, then tweens),
//                      OnPhysicsStep (the world step, then its buffered contact notifications)
//   3. frame updates   pending Starts; components' Update; OnFrame (routines, then tweens)
//   4. late updates    components' LateUpdate; OnLateFrame (camera follow, bone attachers, UI anchoring)
//   5. end of frame    deferred destroys (OnOwnerDestroyed first, then OnDisable/OnDestroy), scene
//                      activation, then OnRender (skipped when headless)
//
// Objects created or destroyed while hooks run join or leave at the next safe point: new components
// get their Start at the next pending-Start pass and updates from the next phase; destroyed ones stop
// at once and are freed in phase 5. Each component hook has its own dispatch list, and a component
// that does not override a hook leaves that list after its first call, so empty hooks cost nothing.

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

// The order of the systems within a phase of the frame above.
enum class SystemPriority : int {
    Routines = 10,  // opens the frame before any input is dispatched
    UIInput = 50,   // widgets take the pointers they are under first
    Input = 60,     // then recognizers and the joystick see the rest
    Tweens = 200,   // after routines in OnFixedStep and OnFrame
    Physics = 300,
    Cameras = 400,
    Default = 500,
    Render = 900,
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Lower runs first within a phase.
    virtual int Priority() const { return static_cast<int>(SystemPriority::Default); }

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
