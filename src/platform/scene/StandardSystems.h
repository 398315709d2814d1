#pragma once
// The engine systems every run has (routines, tweens, physics), made current and joined to an engine in one
// go, for the binary and for tests that run real scenes. Declare it before the Engine so the systems
// outlive the engine: unloading its scenes at the end still tells them.

#include "platform/async/RoutineScheduler.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

class StandardSystems {
public:
    StandardSystems();
    ~StandardSystems();
    StandardSystems(const StandardSystems&) = delete;
    StandardSystems& operator=(const StandardSystems&) = delete;

    void JoinTo(Engine& engine);
    // For a StandardSystems that ends before its engine (a test's local one).
    void LeaveFrom(Engine& engine);

    RoutineScheduler routines;
    TweenSystem tweens;
    PhysicsSystem physics;

private:
    RoutineScheduler* previousRoutines_;
    TweenSystem* previousTweens_;
};

}  // namespace eng
