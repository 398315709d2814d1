// Queries: rays, sphere sweeps and overlaps against the bodies, controllers and (when asked) triggers.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Shared gate of all queries: our layer mask on the object's group, triggers only when asked.
bool QueryAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask, bool includeTriggers) {
    // One shared bit is enough to pass: an object in group 4 is accepted by mask 6 (4 & 6 = 4) and
    // refused by mask 3 (4 & 3 = 0). A mask of zero finds nothing.
    if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Bullet gives a new collision object the user index -1, so an object that was never tagged
    // with an index of its own stays invisible to queries.
    if (obj->getUserIndex() < 0) return false;
    // An object without contact response is what counts as a trigger here.
    return includeTriggers || obj->hasContactResponse();
}

// A hit in Bullet's terms, kept until Resolve maps object and child to a body slot and shape. The
// fraction is the share of the cast length covered and stays 0 for overlaps. Rays leave the point
// unset, so it must not be read from a RayCallback hit.
struct RawHit {
    const btCollisionObject* object = nullptr;
    int child = -1;
    float fraction = 0.0f;
    btVector3 point;
    btVector3 normal;
};

// Serves both the nearest-hit and the all-hits ray. The difference lies in what addSingleResult
// gives back, because Bullet cuts the rest of the ray to m_closestHitFraction.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(std::uint32_t mask, bool triggers, bool all) : mask_(mask), triggers_(triggers), all_(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RawHit h;
        h.object = r.m_collisionObject;
        // For a compound shape Bullet passes the child's index in m_triangleIndex. Without local
        // shape info there is no child to name, and -1 says so.
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        h.fraction = r.m_hitFraction;
        // A local normal needs only the rotation part of the transform, since a direction must not
        // pick up the object's position.
        h.normal = normalInWorldSpace
                       ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        // Leaving m_closestHitFraction untouched keeps the ray at full length, so objects behind
        // this hit are still reported.
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        // Bullet reports only hits nearer than m_closestHitFraction, so a later hit may simply
        // replace the earlier one: after hits at 0.6 and then 0.3, the list holds just the one at
        // 0.3.
        hits.assign(1, h);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    std::vector<RawHit> hits;

private:
    std::uint32_t mask_;
    bool triggers_;
    bool all_;
};

// Collects hits in the order Bullet finds them, which is not sorted by distance and may name one
// shape more than once. SphereCastAll does the reduction and the sorting.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(std::uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        RawHit h;
        h.object = r.m_hitCollisionObject;
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        h.fraction = r.m_hitFraction;
        // Despite the member's name, Bullet delivers this point in world space, so unlike the
        // normal it needs no transform.
        h.point = r.m_hitPointLocal;
        h.normal = normalInWorldSpace
                       ? r.m_hitNormalLocal
                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back(h);
        return m_closestHitFraction;  // keep sweeping: we want every hit
    }
    std::vector<RawHit> hits;

private:
    std::uint32_t mask_;
    bool triggers_;
};

// Bullet calls this once per contact point, not once per object, so a shape touched at several
// points appears several times and the callers must remove the repeats.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* self, std::uint32_t mask, bool triggers)
        : self_(self), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may present the pair in either order, so the probe has to be recognised by
        // address before the other side can be read.
        bool selfFirst = w0->getCollisionObject() == self_;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        // For a child of a compound the wrapper carries the child's index. It is -1 for a plain
        // object, and then the index argument belonging to the same side is used.
        int index = other->m_index >= 0 ? other->m_index : (selfFirst ? index1 : index0);
        RawHit h;
        h.object = other->getCollisionObject();
        h.child = index;
        h.point = selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        // Bullet's normal points from B towards A. Flipping it when the probe is B makes it point
        // from the other object towards the probe in both cases.
        h.normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        hits.push_back(h);
        return 0.0f;
    }
    std::vector<RawHit> hits;

private:
    const btCollisionObject* self_;
    std::uint32_t mask_;
    bool triggers_;
};

// NaN has to be caught first because std::min would hand it back. Infinity becomes
// kMaxQueryDistance, while a negative distance passes through and is turned away by the callers'
// own checks.
float QueryLength(float maxDistance) {
    if (std::isnan(maxDistance)) return 0.0f;
    return std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
}

}  // namespace

// Finds the nearest hit only. The direction may have any length above the threshold; it is
// normalised, so distances come out in world units.
std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                LayerMask mask, bool includeTriggers) const {
    float len = QueryLength(maxDistance);
    float dl = glm::length(direction);
    // The comparisons are written negated so that NaN fails them too, and a direction too short to
    // normalise is refused before the division.
    if (!(len > 0.0f) || !(dl > 1e-9f)) return std::nullopt;
    glm::vec3 dir = direction / dl;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    RayCallback cb(mask.bits, includeTriggers, false);
    impl_->world->rayTest(from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    const RawHit& h = cb.hits.front();
    ContactSide side = impl_->Resolve(h.object, h.child);
    if (side.slot == kNoSlot) return std::nullopt;
    RaycastHit out;
    out.collider = impl_->RefOf(side);
    // The ray was cast over len, so a fraction of 0.25 with a len of 40 is a distance of 10. The
    // point is then rebuilt from that distance.
    out.distance = h.fraction * len;
    out.point = origin + dir * out.distance;
    out.normal = glm::normalize(ToGlm(h.normal));
    return out;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 LayerMask mask, bool includeTriggers) const {
    std::vector<RaycastHit> out;
    float len = QueryLength(maxDistance);
    float dl = glm::length(direction);
    if (!(len > 0.0f) || !(dl > 1e-9f)) return out;
    glm::vec3 dir = direction / dl;
    RayCallback cb(mask.bits, includeTriggers, true);
    impl_->world->rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    for (const RawHit& h : cb.hits) {
        ContactSide side = impl_->Resolve(h.object, h.child);
        // A hit that Resolve cannot map to a body is dropped alone; the remaining hits are still
        // returned.
        if (side.slot == kNoSlot) continue;
        RaycastHit r;
        r.collider = impl_->RefOf(side);
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(ToGlm(h.normal));
        out.push_back(r);
    }
    // Nearest first. Equal distances are ordered by body index and then by shape, so the result
    // does not hang on the order in which Bullet visited the objects.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.collider.body.index != b.collider.body.index)
            return a.collider.body.index < b.collider.body.index;
        return a.collider.shape < b.collider.shape;
    });
    return out;
}

// Works in two passes: an overlap test at the origin, then a sweep along the direction. A shape
// found by the first pass is left out of the second, so each one is returned at most once.
std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    bool includeTriggers) const {
    std::vector<RaycastHit> out;
    float len = QueryLength(maxDistance);
    float dl = glm::length(direction);
    // Zero length is allowed here, unlike for rays, and gives the starting overlaps alone. The
    // direction must be valid even then, because those overlaps take their normal from it.
    if (!(radius > 0.0f) || !(dl > 1e-9f) || !(len >= 0.0f)) return out;
    glm::vec3 dir = direction / dl;
    btSphereShape sphere(radius);
    // Slot and shape together identify a collider, so two shapes on one body count as separate
    // results.
    auto key = [](const ContactSide& s) { return std::make_pair(s.slot, s.shape); };
    std::vector<std::pair<std::uint32_t, int>> seen;

    // Sweeps do not report what the sphere starts inside, so those come from an overlap test.
    btCollisionObject probe;
    // The probe keeps only a pointer to the sphere, so the sphere has to outlive it. The probe is
    // never added to the world.
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    OverlapCallback overlap(&probe, mask.bits, includeTriggers);
    impl_->world->contactTest(&probe, overlap);
    for (const RawHit& h : overlap.hits) {
        ContactSide side = impl_->Resolve(h.object, h.child);
        if (side.slot == kNoSlot || std::find(seen.begin(), seen.end(), key(side)) != seen.end()) continue;
        seen.push_back(key(side));
        RaycastHit r;
        r.collider = impl_->RefOf(side);
        // A shape already touched at the start has no moment of impact, so it gets distance 0, the
        // origin as its point and a normal facing back along the cast.
        r.distance = 0.0f;
        r.point = origin;
        r.normal = -dir;
        out.push_back(r);
    }
    // Marks where the starting overlaps end and the swept hits begin, so that the sort below can
    // leave the first group alone.
    size_t overlapping = out.size();

    if (len > 0.0f) {
        SweepCallback sweep(mask.bits, includeTriggers);
        btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
        impl_->world->convexSweepTest(&sphere, from, to, sweep, 0.0f);
        std::vector<std::pair<ContactSide, RawHit>> swept;
        for (const RawHit& h : sweep.hits) {
            ContactSide side = impl_->Resolve(h.object, h.child);
            if (side.slot == kNoSlot || std::find(seen.begin(), seen.end(), key(side)) != seen.end())
                continue;
            auto it = std::find_if(swept.begin(), swept.end(),
                                   [&](const auto& e) { return key(e.first) == key(side); });
            // Keeps the earliest contact for each shape: with hits at 0.5 and 0.2, the one at 0.2
            // stays.
            if (it == swept.end())
                swept.emplace_back(side, h);
            else if (h.fraction < it->second.fraction)
                it->second = h;
        }
        for (const auto& [side, h] : swept) {
            RaycastHit r;
            r.collider = impl_->RefOf(side);
            r.distance = h.fraction * len;
            // This is the contact on the surface, whereas the distance is how far the sphere's
            // centre travelled. A sphere of radius 1 cast at a wall 10 units ahead gives a
            // distance of about 9 and a point about 10 ahead.
            r.point = ToGlm(h.point);
            r.normal = glm::normalize(ToGlm(h.normal));
            out.push_back(r);
        }
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(overlapping), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) {
                         if (a.distance != b.distance) return a.distance < b.distance;
                         if (a.collider.body.index != b.collider.body.index)
                             return a.collider.body.index < b.collider.body.index;
                         return a.collider.shape < b.collider.shape;
                     });
    return out;
}

// Returns each touched collider once, however many contact points it has. A radius that is zero,
// negative or NaN gives an empty list.
std::vector<ColliderRef> PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, LayerMask mask,
                                                     bool includeTriggers) const {
    std::vector<ColliderRef> out;
    if (!(radius > 0.0f)) return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb(&probe, mask.bits, includeTriggers);
    impl_->world->contactTest(&probe, cb);
    std::vector<ContactSide> sides;
    for (const RawHit& h : cb.hits) {
        ContactSide side = impl_->Resolve(h.object, h.child);
        if (side.slot == kNoSlot) continue;
        if (std::none_of(sides.begin(), sides.end(),
                         [&](const ContactSide& s) { return s.slot == side.slot && s.shape == side.shape; }))
            sides.push_back(side);
    }
    // Sorting by slot and shape makes the order independent of how Bullet reported the contacts.
    // It happens before RefOf because slot and shape are the keys.
    std::sort(sides.begin(), sides.end(), [](const ContactSide& a, const ContactSide& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.shape < b.shape;
    });
    for (const ContactSide& s : sides) out.push_back(impl_->RefOf(s));
    return out;
}

}  // namespace eng
