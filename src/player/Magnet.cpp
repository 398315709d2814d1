/*
 * Pulls loose scenery towards the running hero, one piece after another. A single endless routine
 * looks for a target each frame and waits for the whole pull, including the time the hero holds
 * something afterwards, before it looks again. Objects may vanish between frames, so the pull
 * keeps references and checks them on use. Finished trails are handed to separate timers, and the
 * list they share with OnDestroy lets the magnet remove those still waiting.
 */
#include "player/Magnet.h"

#include <vector>

#include "levelobjects/InteractableObject.h"
#include "levelobjects/ObjectTracker.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "player/Player.h"
#include "player/PlayerBullet.h"

namespace brawl {

void Magnet::Start() {
    StartRoutine(Run());
}

InteractableObject* Magnet::FindTarget() const {
    // The member Player hides the class of that name here, hence the qualified type.
    const brawl::Player* hero = Player.Get();
    const ObjectTracker* tracker = ObjectTracker::TryInstance();
    const ObjectTracker::Result* report = tracker != nullptr ? tracker->Current() : nullptr;
    if (hero == nullptr || report == nullptr) return nullptr;
    const float range = MagnetSettings::Get().Range;
    InteractableObject* best = nullptr;
    float bestDistance = 0.0f;
    eng::OwnerId bestId = 0;
    for (const auto& [ref, distance] : *report) {
        InteractableObject* object = ref.Get();
        // Range is exclusive: with a range of 6, a piece at exactly 6 is left alone.
        if (object == nullptr || !object->IsActive() || !object->HasBody() || distance >= range) continue;
        if (object == hero->InHand()) continue;
        // The boss check also climbs the parents, so a part hanging below a boss's bullet is
        // skipped too.
        if (object->GetComponent<PlayerBullet>() != nullptr || CarriesBossBullet(object->gameObject()))
            continue;
        // The nearest; among equals the first made, so a replay pulls the same piece.
        if (best == nullptr || distance < bestDistance || (distance == bestDistance && ref.Id() < bestId)) {
            best = object;
            bestDistance = distance;
            bestId = ref.Id();
        }
    }
    return best;
}

// Player is read anew on each turn, so it may be set or go away while the routine runs.
eng::Co Magnet::Run() {
    while (true) {
        const brawl::Player* hero = Player.Get();
        if (hero != nullptr && hero->CurrentState() == brawl::Player::States::Run) {
            if (InteractableObject* target = FindTarget()) {
                eng::Debug::Log("TAR START");
                co_await Pull(*target);
                eng::Debug::Log("TAR NEXT");
            }
        }
        // Reached with or without a target; without this wait the loop would never hand control
        // back.
        co_await eng::Wait::NextFrame();
    }
}

eng::Co Magnet::Pull(InteractableObject& target) {
    brawl::Player* hero = Player.Get();
    eng::Rigidbody* body = target.rigidbody.Get();
    if (hero == nullptr || body == nullptr) co_return;
    eng::CharacterController* self = hero->characterController.Get();
    std::vector<eng::Ref<eng::Collider>> ignored;
    if (self != nullptr) {
        for (eng::Collider* c : target.gameObject().GetComponentsInChildren<eng::Collider>(true)) {
            // Trigger colliders keep working during the pull. Only the solid ones are switched off
            // and remembered, so that the same pairs can be restored afterwards.
            if (c->IsTrigger()) continue;
            eng::Physics::IgnoreCollision(*c, *self, true);
            ignored.emplace_back(c);
        }
    }
    const MagnetSettings& s = MagnetSettings::Get();
    glm::vec3 direction = body->Position() - hero->Position();
    // Normalizing a near-zero vector would give unusable numbers, so a piece on top of the hero
    // gets a fixed direction.
    direction = glm::length(direction) > 1e-4f ? glm::normalize(direction) : glm::vec3(0.0f, 0.0f, 1.0f);
    eng::Ref<eng::GameObject> trail;
    if (s.TrailTemplate) {
        if (eng::GameObject* made = eng::Instantiate(*s.TrailTemplate.asset, &target.transform())) {
            made->transform().SetLocalPosition(glm::vec3(0.0f));
            made->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            trail = made;
        }
    }

    // Taken once, at the start: with the hero at the origin and the piece at (0, 0, 5), the goal
    // is (0, 0, 1).
    const glm::vec3 goal = hero->Position() + direction;
    eng::Ref<eng::Rigidbody> bodyRef(body);
    eng::Ref<brawl::Player> heroRef(hero);
    auto done = std::make_shared<bool>(false);
    // Being speed based, the tween reads Speed as units per second, not as a duration: 4 units at
    // 8 take half a second.
    eng::Tween pull =
        eng::Tweens::Value<glm::vec3>(
            target.transform(), [bodyRef] { return bodyRef ? bodyRef->Position() : glm::vec3(0.0f); },
            [bodyRef](const glm::vec3& p) {
                if (eng::Rigidbody* b = bodyRef.Get()) b->MovePosition(p);
            },
            goal, s.Speed)
            .SetSpeedBased()
            .SetEase(eng::Tween::Ease::InCirc)
            .OnKill([done] { *done = true; });
    // Added once the tween exists, because the callback needs its handle to kill it when the hero
    // leaves Run or is gone.
    pull.OnUpdate([pull, heroRef] {
        const brawl::Player* h = heroRef.Get();
        if (h == nullptr || h->CurrentState() != brawl::Player::States::Run) pull.Kill();
    });
    auto ended = [done, pull] { return *done || !pull.IsActive(); };
    co_await eng::Wait::Until(ended);

    // The pull has ended either way: the trail stays where it is, and the piece collides with the hero again.
    if (eng::GameObject* t = trail.Get()) t->transform().SetParent(nullptr, true);
    if (eng::CharacterController* c = heroRef ? heroRef->characterController.Get() : nullptr) {
        for (const eng::Ref<eng::Collider>& ref : ignored) {
            if (eng::Collider* collider = ref.Get()) eng::Physics::IgnoreCollision(*collider, *c, false);
        }
    }
    // The next pull waits until the hero's hand is empty. A hero that no longer exists counts as
    // not holding, so the wait cannot hang on it.
    auto holding = [heroRef] { return heroRef && heroRef->InHand() != nullptr; };
    co_await eng::Wait::While(holding);
    co_await eng::Wait::Seconds(0.1f);
    eng::Debug::Log("IN TAR END");
    if (trail) {
        // Listed before its timer starts, so OnDestroy can find the trail during the half second
        // it has left.
        trails_.push_back(trail);
        StartRoutine(DropTrail(trail));
    }
}

eng::Co Magnet::DropTrail(eng::Ref<eng::GameObject> trail) {
    co_await eng::Wait::Seconds(0.5f);
    if (eng::GameObject* t = trail.Get()) eng::Destroy(t);
    // The entry goes even if the trail was already destroyed, which keeps the list from growing.
    std::erase(trails_, trail);
}

void Magnet::OnDestroy() {
    // The trails' timers end with the magnet: the trails go at once.
    for (const eng::Ref<eng::GameObject>& trail : trails_) {
        if (eng::GameObject* t = trail.Get()) eng::Destroy(t);
    }
    trails_.clear();
}

}  // namespace brawl
