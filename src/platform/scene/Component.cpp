#include "platform/scene/Component.h"

#include "platform/scene/ComponentRegistry.h"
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
        enableCalled_ = true;
        OnEnable();
        if (!started_) Engine::Current().QueueStart(*this);
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

const std::string& Component::TypeName() const {
    return ComponentRegistry::NameOf(*this);
}

}  // namespace eng
