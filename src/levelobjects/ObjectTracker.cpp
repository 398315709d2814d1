/*
 * Builds the report of nearby objects that Current() hands out. Start launches a coroutine that
 * scans right away and then waits between rounds. Each scan fills a fresh map and moves it into
 * place at the end, so iterators into an earlier report do not outlive the next scan.
 */
#include "levelobjects/ObjectTracker.h"

#include "gameplay/GameRoot.h"
#include "platform/async/Wait.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace brawl {

void ObjectTracker::Start() {
    StartRoutine(ScanLoop());
}

eng::Co ObjectTracker::ScanLoop() {
    while (true) {
        Scan();
        if (settings.Frequency > 0.0f) {
            co_await eng::Wait::Seconds(settings.Frequency);
        } else {
            // A zero wait would not suspend at all and the loop would never give the frame back.
            co_await eng::Wait::NextFrame();
        }
    }
}

void ObjectTracker::Scan() {
    GameRoot* root = GameRoot::TryInstance();
    IPlayer* player = root != nullptr ? root->Player() : nullptr;
    if (player == nullptr) return;
    const glm::vec3 centre = player->transform().Position();
    Result found;
    for (const eng::Physics::RaycastHit& hit :
         eng::Physics::SphereCastAll(centre, settings.MaxDistance, glm::vec3(0.0f, 1.0f, 0.0f))) {
        eng::GameObject* object = hit.gameObject();
        if (object == nullptr) continue;
        InteractableObject* interactable = object->GetComponent<InteractableObject>();
        if (interactable == nullptr || !interactable->HasBody()) continue;
        // Keyed by object, so several hits on one object leave one entry. The distance runs to the
        // object's origin, not to the surface touched, so it can exceed MaxDistance: a wide object
        // touched at 11.5 may be listed at 13.
        found[eng::Ref<InteractableObject>(interactable)] =
            glm::distance(centre, object->transform().Position());
    }
    result = std::move(found);
    hasResult_ = true;
}

}  // namespace brawl
