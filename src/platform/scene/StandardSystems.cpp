/*
 * Makes its own routine and tween systems current while it lives, and adds them, with physics, to
 * an engine on request.
 */
#include "platform/scene/StandardSystems.h"

namespace eng {

StandardSystems::StandardSystems()
    : previousRoutines_(RoutineScheduler::Current()), previousTweens_(TweenSystem::Current()) {
    RoutineScheduler::SetCurrent(&routines);
    TweenSystem::SetCurrent(&tweens);
}

StandardSystems::~StandardSystems() {
    // Puts back what was current at construction, so nested instances must end in reverse order.
    RoutineScheduler::SetCurrent(previousRoutines_);
    TweenSystem::SetCurrent(previousTweens_);
}

void StandardSystems::JoinTo(Engine& engine) {
    engine.AddSystem(routines);
    engine.AddSystem(tweens);
    engine.AddSystem(physics);
}

void StandardSystems::LeaveFrom(Engine& engine) {
    engine.RemoveSystem(routines);
    engine.RemoveSystem(tweens);
    engine.RemoveSystem(physics);
}

}  // namespace eng
