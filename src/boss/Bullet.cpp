/*
 * Runs a boss bullet from creation to break-up. Awake gathers the bodies, colliders and scenery
 * parts below the root into weak references, and the later steps work from those lists, so a part
 * destroyed in the meantime is skipped. Launch detaches the bodies and gives the first one its
 * speed. Collisions then arrive through the parts' notifiers in OnCollision, which hurts the hero
 * at most once and calls DestroyBullet on the first real impact. Removal takes the component away
 * a moment later, and the parts stay behind as scenery.
 */
#include "boss/Bullet.h"
#include "gameplay/LevelSettings.h"

#include <algorithm>
#include <exception>
#include <string>

#include "boss/Boss.h"
#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
#include "gameplay/Arena.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "player/Player.h"
#include "player/PlayerBulletSettings.h"

namespace brawl {

void Bullet::DeclareFields(eng::Fields<Bullet>& f) {
    f.Add("DestroyableObject", &Bullet::DestroyableObject)
        .Add("AdditionalAim", &Bullet::AdditionalAim)
        .Add("Trail", &Bullet::Trail);
}

void Bullet::Awake() {
    if (!DestroyableObject) DestroyableObject = gameObject().GetComponent<::brawl::DestroyableObject>();
    // The listeners hold a weak reference, so a collision reported after this component is gone
    // does nothing.
    eng::Ref<Bullet> self(this);
    for (ColliderNotifier* notifier : gameObject().GetComponentsInChildren<ColliderNotifier>(true)) {
        const int token = notifier->CollisionEnter.AddListener([self](const eng::Collision& collision) {
            if (Bullet* bullet = self.Get()) bullet->OnCollision(collision);
        });
        subscriptions_.push_back({notifier, token});
    }
    for (eng::Rigidbody* body : gameObject().GetComponentsInChildren<eng::Rigidbody>(true))
        rigidbodies_.emplace_back(body);
    // Must be filled before SwitchGround runs at the end, which pairs these colliders with those
    // of the arena; with an empty list the bullet would not pass through it.
    for (eng::Collider* collider : gameObject().GetComponentsInChildren<eng::Collider>(true))
        colliders_.emplace_back(collider);
    for (InteractableObject* part : gameObject().GetComponentsInChildren<InteractableObject>(true)) {
        interactables_.emplace_back(part);
        part->Throw();
        eng::Ref<eng::GameObject> trail;
        // The bullet's own Trail wins over the shared one. With neither set the part is listed
        // with an empty trail, which DestroyBullet skips.
        const eng::TemplateRef<>& trailTemplate = Trail ? Trail : PlayerBulletSettings::Get().Trail;
        if (trailTemplate)
            trail = eng::Instantiate(*trailTemplate.asset, part->transform().Position(),
                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &part->transform());
        trails_.emplace_back(part, trail);
    }
    // While it is charged the bullet passes through the arena.
    SwitchGround(false);
}

void Bullet::OnDestroy() {
    for (const Subscription& s : subscriptions_) {
        if (ColliderNotifier* notifier = s.notifier.Get()) notifier->CollisionEnter.RemoveListener(s.token);
    }
    subscriptions_.clear();
}

std::vector<eng::Collider*> Bullet::ArenaColliders() const {
    const Arena* arena = eng::FindObjectOfType<Arena>();
    if (arena == nullptr) return {};
    return arena->gameObject().GetComponentsInChildren<eng::Collider>(true);
}

// Works pair by pair on the colliders gathered in Awake, so it has an effect only after Awake has
// run.
void Bullet::IgnoreThrower(eng::GameObject& thrower) {
    for (eng::Collider* a : thrower.GetComponentsInChildren<eng::Collider>(true)) {
        for (const eng::Ref<eng::Collider>& own : colliders_) {
            if (eng::Collider* b = own.Get()) eng::Physics::IgnoreCollision(*a, *b, true);
        }
    }
}

// The physics flag means "ignore", hence the negation: useGround false turns contacts off. Without
// an Arena in the scene the list is empty and nothing changes.
void Bullet::SwitchGround(bool useGround) {
    const std::vector<eng::Collider*> ground = ArenaColliders();
    for (eng::Collider* a : ground) {
        for (const eng::Ref<eng::Collider>& own : colliders_) {
            if (eng::Collider* b = own.Get()) eng::Physics::IgnoreCollision(*a, *b, !useGround);
        }
    }
}

void Bullet::Launch(glm::vec3 target, float speed) {
    try {
        // Contacts with the arena come back before the bullet gets its speed; otherwise it would
        // fly through the ground and walls instead of breaking on them.
        SwitchGround(true);
        for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies_) {
            eng::Rigidbody* body = ref.Get();
            if (body == nullptr) continue;
            // Once detached, the bodies are no longer children of the root. OnCollision therefore
            // also compares bodies, and Removal may find the root empty.
            body->transform().SetParent(nullptr, true);
            body->SetMass(1.0f);
            // Leftover motion from the charge is cleared so that the velocity change in
            // LaunchRoutine gives exactly `speed`. With gravity off the path stays straight until
            // DestroyBullet turns it on again.
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->SetUseGravity(false);
        }
        eng::Ref<eng::Rigidbody> first =
            rigidbodies_.empty() ? eng::Ref<eng::Rigidbody>() : rigidbodies_.front();
        if (!first) {
            eng::Debug::LogError("Bullet '" + gameObject().Name() + "': no body to launch");
            return;
        }
        routine_ = StartRoutine(LaunchRoutine(first, target + AdditionalAim, speed));
    } catch (const std::exception& e) {
        eng::Debug::LogError("Bullet '" + gameObject().Name() + "': launch failed: " + e.what());
    }
}

eng::Co Bullet::LaunchRoutine(eng::Ref<eng::Rigidbody> body, glm::vec3 point, float speed) {
    if (eng::Rigidbody* b = body.Get()) {
        const glm::vec3 to = point - b->Position();
        const float length = glm::length(to);
        // VelocityChange ignores mass, so the force is the velocity itself: from (0, 2, 0) to (0,
        // 2, 10) at speed 20 it is (0, 0, 20). A target practically at the body gives no
        // direction, and the length test avoids dividing by zero.
        if (length > 1e-5f) b->AddForce(to / length * speed, eng::Rigidbody::ForceMode::VelocityChange);
    }
    co_await eng::Wait::NextFixedStep();
}

void Bullet::OnCollision(const eng::Collision& collision) {
    if (collision.gameObject == nullptr || !IsAlive()) return;
    eng::GameObject& other = *collision.gameObject;
    // Parts of this very bullet knocking together.
    if (other.transform().Parent() == &transform()) return;
    // Catches the bullet's own parts after Launch, when the parent test above no longer recognises
    // them.
    for (const eng::Ref<eng::Rigidbody>& body : rigidbodies_) {
        if (body && &body->gameObject() == &other) return;
    }

    if (other.CompareTag(PlayerTag) && !playerHit_) {
        // Set before the owner and immunity checks, so even a contact that does no damage uses up
        // the bullet's single hit.
        playerHit_ = true;
        const Boss* owner = Owner.Get();
        // The bullet of a dead boss, or of one a heavy weapon is finishing off, is only scenery: the
        // fight is won, and a bullet already in the air must not take the hero down in its last second.
        if (owner == nullptr || !(owner->IsDead() || owner->IsFinishing())) {
            if (Player* hero = other.GetComponentInParent<Player>()) {
                // An immune hero still loses the combo; immunity only spares the hit point and the
                // camera shake.
                hero->ResetCombo();
                if (!hero->IsImmune()) {
                    hero->Hit(1, &transform());
                    if (CameraController* camera = CameraController::TryInstance()) camera->Shake();
                }
            }
            const eng::TemplateRef<>& vfx = LevelSettings::Get().PlayerHitVfx;
            const glm::vec3 at =
                collision.contacts.empty() ? other.transform().Position() : collision.contacts.front().point;
            if (vfx) eng::Instantiate(*vfx.asset, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    // Placed after the hero check on purpose: until Removal runs, a broken bullet can still hurt
    // the hero, but it does not break a second time.
    if (isDestroying_) return;
    if (InteractableObject* struck = other.GetComponentInParent<InteractableObject>())
        struck->HitActivation();
    DestroyBullet();
}

void Bullet::DestroyBullet() {
    if (::brawl::DestroyableObject* group = DestroyableObject.Get()) group->DestroyJoints();
    for (const eng::Ref<InteractableObject>& part : interactables_) {
        if (InteractableObject* p = part.Get()) p->Drop();
    }
    const int defaultLayer = eng::Layers::NameToLayer("Default");
    for (const eng::Ref<eng::Collider>& ref : colliders_) {
        // A negative layer index, as for an unknown name, becomes layer 0.
        if (eng::Collider* c = ref.Get()) c->gameObject().SetLayer(std::max(0, defaultLayer));
    }
    for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies_) {
        eng::Rigidbody* body = ref.Get();
        if (body == nullptr) continue;
        body->SetUseGravity(true);
        glm::vec3 v = body->Velocity();
        // Limits how fast the pieces scatter: (25, 8, -14) becomes (10, 5, -10). Downward speed
        // has no limit, so a fall is not slowed.
        v.x = std::clamp(v.x, -10.0f, 10.0f);
        v.y = std::min(v.y, 5.0f);
        v.z = std::clamp(v.z, -10.0f, 10.0f);
        body->SetVelocity(v);
    }
    StopRoutine(routine_);
    // Further calls repeat the release of the parts but start no second Removal.
    if (!isDestroying_) {
        isDestroying_ = true;
        StartRoutine(Removal());
    }
    for (auto& [part, trail] : trails_) {
        if (eng::GameObject* t = trail.Get()) eng::Destroy(t);
    }
    trails_.clear();
}

eng::Co Bullet::Removal() {
    co_await eng::Wait::Seconds(HarmlessAfter);
    // The root is fetched before the component is destroyed, because the check that follows needs
    // it.
    eng::GameObject& root = gameObject();
    eng::Destroy(this);
    // The parts flew off on their own; an emptied root is no scenery.
    if (root.transform().ChildCount() == 0 && root.GetComponent<::brawl::DestroyableObject>() == nullptr)
        eng::Destroy(&root);
}

}  // namespace brawl
