/*
 * Keeps the enable state, calls OnEnable and OnDisable when it changes, and ties routines to the
 * component's id. Start is not called here but queued with the engine. The base FixedUpdate,
 * Update and LateUpdate mark themselves as idle, which Engine::Dispatch uses to stop calling them.
 */
#include "platform/scene/Component.h"

#include "platform/async/RoutineScheduler.h"
#include "platform/base/Log.h"
#include "platform/scene/ComponentTypeNames.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace eng {

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && enableCalled_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!IsAlive() || !awoken_) return;
    if (enabled && gameObject_->ActiveInHierarchy() && !enableCalled_) {
        // Set before the hook, so an OnEnable that disables its own component gets its OnDisable.
        enableCalled_ = true;
        OnEnable();
        if (!started_) gameObject_->scene().OwningEngine().QueueStart(*this);
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Co routine) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    if (scheduler == nullptr || !IsAlive()) {
        if (scheduler == nullptr)
            Debug::LogError("StartRoutine on '" + gameObject_->Name() + "': no routine scheduler runs");
        return RoutineHandle{};
    }
    return scheduler->Start(Id(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->Stop(handle);
}

void Component::StopAllRoutines() {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAll(Id());
}

const std::string& Component::TypeName() const {
    // typeid of the dereferenced object gives the derived type, not Component.
    return ComponentTypeNames::Of(std::type_index(typeid(*this)));
}

// An override that also calls this base version is dropped from the dispatch list too, as the bit
// looks the same.
void Component::FixedUpdate() {
    idleHooks_ |= 1u << static_cast<unsigned>(ComponentHook::FixedUpdate);
}
void Component::Update() {
    idleHooks_ |= 1u << static_cast<unsigned>(ComponentHook::Update);
}
void Component::LateUpdate() {
    idleHooks_ |= 1u << static_cast<unsigned>(ComponentHook::LateUpdate);
}

}  // namespace eng
