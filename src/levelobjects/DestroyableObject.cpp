/*
 * Breaks a jointed group when one of its parts is hit. Awake gathers the parts and joints and
 * listens to the notifiers below the root; OnPartCollision filters what counts as a hit and calls
 * DestroyJoints, which may also be called directly. That frees the parts, destroys this component
 * and leaves ActivateParts running under the root's id to switch the parts on after the delay.
 */
#include "levelobjects/DestroyableObject.h"
#include "levelobjects/LoosePieces.h"

#include <exception>
#include <string>
#include "core/Sfx.h"

#include "platform/async/RoutineScheduler.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void DestroyableObject::DeclareFields(eng::Fields<DestroyableObject>& f) {
    f.Add("CanDestroyByObstacle", &DestroyableObject::CanDestroyByObstacle)
        .Add("leadRigidbody", &DestroyableObject::leadRigidbody);
}

void DestroyableObject::Awake() {
    eng::Ref<DestroyableObject> self(this);
    for (ColliderNotifier* notifier : gameObject().GetComponentsInChildren<ColliderNotifier>(true)) {
        const int token = notifier->CollisionEnter.AddListener([self](const eng::Collision& collision) {
            if (DestroyableObject* group = self.Get()) group->OnPartCollision(collision);
        });
        subscriptions_.push_back({notifier, token});
    }
    for (InteractableObject* part : gameObject().GetComponentsInChildren<InteractableObject>(true)) {
        interactableObjects.emplace_back(part);
    }
    for (eng::FixedJoint* joint : gameObject().GetComponentsInChildren<eng::FixedJoint>(true)) {
        joints.emplace_back(joint);
    }
}

// Takes back each listener by its token; a notifier that is already gone is skipped.
void DestroyableObject::OnDestroy() {
    for (const Subscription& s : subscriptions_) {
        if (ColliderNotifier* notifier = s.notifier.Get()) notifier->CollisionEnter.RemoveListener(s.token);
    }
    subscriptions_.clear();
}

void DestroyableObject::OnPartCollision(const eng::Collision& collision) {
    // The null test on collision.gameObject must come before the reference below is bound to it.
    if (!isEnabled_ || !IsAlive() || collision.gameObject == nullptr) return;
    const eng::GameObject& other = *collision.gameObject;
    const bool breaks =
        other.CompareTag(InteractableObject::Tag) || (CanDestroyByObstacle && other.CompareTag(ObstacleTag));
    if (!breaks) return;
    // Parts of this very group knocking together are no hit.
    if (other.transform().Parent() == &transform()) return;
    DestroyJoints();
}

void DestroyableObject::DestroyJoints() {
    if (broken_) return;
    // Set before any other work, so several contacts arriving close together break the group, and
    // play the sound, only once.
    broken_ = true;
    // Heard when it breaks in play, not when the level is taken down.
    if (gameObject().IsAlive()) Sfx::Play("break", 0.7f);
    for (const eng::Ref<eng::FixedJoint>& joint : joints) {
        if (eng::FixedJoint* j = joint.Get()) eng::Destroy(j);
    }
    for (const eng::Ref<InteractableObject>& part : interactableObjects) {
        // Once detached, a part no longer goes down with the root if that is destroyed.
        if (InteractableObject* p = part.Get()) p->transform().SetParent(nullptr, true);
    }
    LoosePieces::Add(interactableObjects);
    eng::Destroy(this);
    // The wait belongs to the root object, not to this component (destroyed above): only the root's end
    // cancels it.
    eng::RoutineScheduler* scheduler = eng::RoutineScheduler::Current();
    if (scheduler == nullptr) {
        eng::Debug::LogError("DestroyableObject on '" + gameObject().Name() +
                             "': no routine scheduler runs; its parts stay as they are");
        return;
    }
    // The list is copied into the coroutine, because the member vector goes away with this
    // component and the wait may outlast it.
    scheduler->Start(gameObject().Id(), ActivateParts(interactableObjects));
}

eng::Co DestroyableObject::ActivateParts(std::vector<eng::Ref<InteractableObject>> parts) {
    co_await eng::Wait::Milliseconds(ActivationDelayMs);
    for (const eng::Ref<InteractableObject>& part : parts) {
        InteractableObject* p = part.Get();
        if (p == nullptr) continue;  // gone meanwhile: nothing to show
        // Caught part by part, so one failure is logged and the remaining parts are still
        // activated.
        try {
            p->SetIsActive(true);
        } catch (const std::exception& e) {
            eng::Debug::LogError("DestroyableObject: activating part '" + p->gameObject().Name() +
                                 "' failed: " + e.what());
        }
    }
}

}  // namespace brawl
