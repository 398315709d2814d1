/*
 * Answers the game's physics queries by passing them to the active scene's world and translating
 * its hits, which name colliders by ColliderRef, into hits that hold live Collider objects. Each
 * query fetches the world anew through QueryWorld and reports nothing when there is none. Convert
 * is the filter on the way back for rays and sweeps: a hit whose collider no longer resolves is
 * dropped, so results can be fewer than the world found. Pair ignoring and gravity go to the
 * PhysicsSystem instead of a world.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace {

// Null both when no physics system runs and when the system has no active world; callers must
// check before use.
PhysicsWorld* QueryWorld() {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system != nullptr ? system->ActiveWorld() : nullptr;
}

// Hits on colliders that are gone (or not ours) are left out.
bool Convert(const eng::RaycastHit& from, Physics::RaycastHit& to) {
    Collider* collider = PhysicsSystem::ColliderOf(from.collider);
    // Returns before writing anything, so a failed conversion leaves the caller's hit as it was.
    if (collider == nullptr) return false;
    to.collider = collider;
    to.point = from.point;
    to.normal = from.normal;
    to.distance = from.distance;
    return true;
}

std::vector<Physics::RaycastHit> ConvertAll(const std::vector<eng::RaycastHit>& hits) {
    std::vector<Physics::RaycastHit> out;
    out.reserve(hits.size());
    for (const eng::RaycastHit& h : hits) {
        Physics::RaycastHit hit;
        // Skipping keeps the order of the remaining hits, which SphereCast relies on to find the
        // first one.
        if (Convert(h, hit)) out.push_back(hit);
    }
    return out;
}

}  // namespace

Rigidbody* Physics::RaycastHit::rigidbody() const {
    // Resolved at each call, since the collider may have been destroyed after the query; the
    // result is then null, as it also is for a static collider.
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}
GameObject* Physics::RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}
Transform* Physics::RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->transform() : nullptr;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) return false;
    // The nearest hit may name a collider destroyed this frame; then the next one counts.
    const std::optional<eng::RaycastHit> first =
        world->Raycast(origin, direction, maxDistance, LayerMask{layerMask}, includeTriggers);
    if (!first) return false;
    if (Convert(*first, hit)) return true;
    // The single-hit query cannot continue past a dead collider, so the ray is cast again for all
    // hits. If the dead one lies at 2 and a live one at 5, the loop rejects the first and returns
    // the second. This second cast is paid for only in that case.
    for (const eng::RaycastHit& h :
         world->RaycastAll(origin, direction, maxDistance, LayerMask{layerMask}, includeTriggers))
        if (Convert(h, hit)) return true;
    return false;
}

std::vector<Physics::RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                     std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) return {};
    return ConvertAll(
        world->RaycastAll(origin, direction, maxDistance, LayerMask{layerMask}, includeTriggers));
}

std::vector<Physics::RaycastHit> Physics::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                        float maxDistance, std::uint32_t layerMask,
                                                        bool includeTriggers) {
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) return {};
    return ConvertAll(
        world->SphereCastAll(origin, radius, direction, maxDistance, LayerMask{layerMask}, includeTriggers));
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, bool includeTriggers) {
    for (const RaycastHit& h :
         SphereCastAll(origin, radius, direction, maxDistance, layerMask, includeTriggers)) {
        // Distance 0 marks colliders the sphere starts in, and those come first. Distances 0, 0,
        // 3.5 yield the hit at 3.5; if all are 0 the result is false and hit stays untouched.
        if (h.distance > 0.0f) {
            hit = h;
            return true;
        }
    }
    return false;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 centre, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) return {};
    std::vector<Collider*> out;
    for (const ColliderRef& ref : world->OverlapSphere(centre, radius, LayerMask{layerMask}, includeTriggers))
        if (Collider* c = PhysicsSystem::ColliderOf(ref)) out.push_back(c);
    return out;
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Without a system no pair counts as ignored.
    return system != nullptr && system->IsIgnored(a, b);
}

glm::vec3 Physics::Gravity() {
    PhysicsSystem* system = PhysicsSystem::Current();
    // The fallback equals the documented default, so callers get usable gravity without a running
    // system. SetGravity in that state stores nothing.
    return system != nullptr ? system->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(glm::vec3 gravity) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->SetGravity(gravity);
}

}  // namespace eng
