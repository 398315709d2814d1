#include "levelobjects/InteractActivator.h"

#include <vector>

#include "levelobjects/ObjectTracker.h"

namespace brawl {

void InteractActivator::Update() {
    ObjectTracker* tracker = ObjectTracker::TryInstance();
    const ObjectTracker::Result* current = tracker != nullptr ? tracker->Current() : nullptr;
    if (current == nullptr) return;
    // Activation spawns effects (new objects): collect first, then act, so the report is not walked
    // while anything can change.
    std::vector<eng::Ref<InteractableObject>> due;
    for (const auto& [object, distance] : *current) {
        if (distance <= Radius && object && !object->IsActive()) due.push_back(object);
    }
    for (const eng::Ref<InteractableObject>& object : due) {
        if (InteractableObject* o = object.Get()) o->HitActivation();
    }
}

}  // namespace brawl
