#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

using Flags = PhysicsWorld::CollisionFlags;

constexpr std::uint8_t kSides = static_cast<std::uint8_t>(Flags::Sides);
constexpr std::uint8_t kAbove = static_cast<std::uint8_t>(Flags::Above);
constexpr std::uint8_t kBelow = static_cast<std::uint8_t>(Flags::Below);

// What a controller may collide with: its layer row, solid things only, never itself or an ignored body.
bool Blocks(const PhysicsWorld::Impl& impl, const btCollisionObject* self, const btBroadphaseProxy* proxy) {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self || obj->getUserIndex() < 0 || !obj->hasContactResponse()) return false;
    const btBroadphaseProxy* mine = self->getBroadphaseHandle();
    if (!(proxy->m_collisionFilterGroup & mine->m_collisionFilterMask) ||
        !(mine->m_collisionFilterGroup & proxy->m_collisionFilterMask))
        return false;
    return !impl.ObjectsIgnored(self, obj);
}

class ClosestSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    ClosestSweep(const PhysicsWorld::Impl& impl, const btCollisionObject* self, const btVector3& dir)
        : impl_(impl), self_(self), dir_(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(impl_, self_, proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we are leaving or only grazing does not stop us.
        if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && object) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        point = r.m_hitPointLocal;
        normal = n.normalized();
        return r.m_hitFraction;
    }
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};

private:
    const PhysicsWorld::Impl& impl_;
    const btCollisionObject* self_;
    btVector3 dir_;
};

class DeepestContact final : public btCollisionWorld::ContactResultCallback {
public:
    DeepestContact(const PhysicsWorld::Impl& impl, const btCollisionObject* self)
        : impl_(impl), self_(self) {}
    // Only what cannot move: a dynamic body overlapping us is pushed out by the solver (to it we are
    // immovable), so stepping aside for it would be the controller being pushed.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(impl_, self_, proxy) &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticOrKinematicObject();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -cp.getDistance();
        if (depth > deepest) {
            deepest = depth;
            // The normal on B points at A: out of the other thing towards us when we are A.
            push = w0->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0.0f;
    }
    float deepest = 0.0f;
    btVector3 push{0, 0, 0};

private:
    const PhysicsWorld::Impl& impl_;
    const btCollisionObject* self_;
};

}  // namespace

CharacterMotor::CharacterMotor(PhysicsWorld::Impl& impl, std::uint32_t slot)
    : impl_(impl), ctrl_(impl.slots[slot]) {
    cosSlope_ = std::cos(glm::radians(std::clamp(ctrl_.ctrl.slopeLimit, 0.0f, 90.0f)));
}

void CharacterMotor::BuildShape(Slot& ctrl) {
    ControllerDesc& d = ctrl.ctrl;
    d.radius = std::max(d.radius, 0.01f);
    d.height = std::max(d.height, 2.0f * d.radius);
    d.skinWidth = std::max(d.skinWidth, 0.0001f);
    d.stepOffset = std::max(d.stepOffset, 0.0f);
    ctrl.capsule = std::make_unique<btCapsuleShape>(d.radius, d.height - 2.0f * d.radius);
    ctrl.ctrlObject->setCollisionShape(ctrl.capsule.get());
}

void CharacterMotor::Place(PhysicsWorld::Impl& impl, Slot& ctrl) {
    ctrl.ctrlObject->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), ToBt(ctrl.ctrlPosition + ctrl.ctrl.center)));
    if (ctrl.ctrlObject->getBroadphaseHandle()) impl.world->updateSingleAabb(ctrl.ctrlObject.get());
}

CharacterMotor::Hit CharacterMotor::Sweep(const btVector3& from, const btVector3& motion) const {
    Hit h;
    float len = motion.length();
    if (len < 1e-7f) return h;
    ClosestSweep cb(impl_, ctrl_.ctrlObject.get(), motion / len);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + motion);
    impl_.world->convexSweepTest(ctrl_.capsule.get(), a, b, cb, 0.0f);
    if (!cb.object) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.point = cb.point;
    h.normal = cb.normal;
    h.object = cb.object;
    h.child = cb.child;
    return h;
}

void CharacterMotor::Depenetrate(btVector3& centre) const {
    // Sweeps cannot free a capsule that starts inside something (a body that came to rest on it, a
    // teleport into a wall), so push out of the deepest overlap first, a few times.
    for (int i = 0; i < 4; ++i) {
        ctrl_.ctrlObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        DeepestContact cb(impl_, ctrl_.ctrlObject.get());
        impl_.world->contactTest(ctrl_.ctrlObject.get(), cb);
        if (cb.deepest < 1e-4f) break;
        centre += cb.push * (cb.deepest + 1e-4f);
    }
}

bool CharacterMotor::OnEdge(const Hit& hit) const {
    // The round bottom meets the rim of a ledge at a steep angle although the ledge's top is flat:
    // look straight down just inside the rim for the face we are really standing on.
    btVector3 inward = -btVector3(hit.normal.x(), 0.0f, hit.normal.z());
    if (inward.length2() < 1e-8f) return false;
    inward.normalize();
    btVector3 from = hit.point + inward * 0.02f + btVector3(0, 0.05f, 0);
    btVector3 to = from - btVector3(0, 0.1f, 0);
    struct DownRay final : btCollisionWorld::ClosestRayResultCallback {
        DownRay(const PhysicsWorld::Impl& impl, const btCollisionObject* self, const btVector3& a,
                const btVector3& b)
            : ClosestRayResultCallback(a, b), impl_(impl), self_(self) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(impl_, self_, proxy); }
        const PhysicsWorld::Impl& impl_;
        const btCollisionObject* self_;
    } ray(impl_, ctrl_.ctrlObject.get(), from, to);
    impl_.world->rayTest(from, to, ray);
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= cosSlope_;
}

void CharacterMotor::Touch(const Hit& hit) {
    ContactSide side = impl_.Resolve(hit.object, hit.child);
    if (side.slot == kNoSlot) return;
    ctrl_.touches.push_back(MoveTouch{side.slot, side.shape, hit.point, hit.normal});
}

btVector3 CharacterMotor::Slide(btVector3 centre, btVector3 motion, bool horizontal, float footStart,
                                std::uint8_t& flags) {
    const float skin = ctrl_.ctrl.skinWidth;
    btVector3 rest = motion;
    btVector3 previous(0, 0, 0);
    bool havePrevious = false;
    for (int pass = 0; pass < 4; ++pass) {
        float len = rest.length();
        if (len < 1e-6f) break;
        btVector3 dir = rest / len;
        // Going down we look a little further than we move: we hover a skin above the ground, and
        // must find it again to stay grounded.
        float probe = horizontal ? 0.0f : 2.0f * skin;
        Hit h = Sweep(centre, rest + dir * probe);
        if (h.hit) h.fraction *= (len + probe) / len;  // as a fraction of the real motion
        if (!h.hit || h.fraction * len - skin / std::max(-dir.dot(h.normal), 0.1f) >= len + skin) {
            centre += rest;
            break;
        }
        Touch(h);
        btVector3 n = h.normal;
        float approach = std::max(-dir.dot(n), 0.1f);
        float moved = std::max(h.fraction * len - skin / approach, 0.0f);  // may pass len by up to a skin
        centre += dir * moved;
        rest = dir * std::max(len - moved, 0.0f);
        bool walkable = n.y() >= cosSlope_;
        if (horizontal) {
            // Whatever its slope, an edge above the step height is a wall: that is what the step
            // offset means.
            if (walkable && h.point.y() - footStart > ctrl_.ctrl.stepOffset + 1e-3f) walkable = false;
            if (walkable) {
                flags |= kBelow;
                // Walk up the ramp at the same horizontal pace.
                rest.setY(-(rest.x() * n.x() + rest.z() * n.z()) / n.y());
            } else {
                flags |= (n.y() < -0.3f) ? kAbove : kSides;
                btVector3 wall(n.x(), 0.0f, n.z());
                if (wall.length2() < 1e-8f) break;
                n = wall.normalized();  // a steep slope acts as a wall, never as a ramp
                rest -= n * rest.dot(n);
            }
        } else {
            if (!walkable && h.point.y() - footStart <= ctrl_.ctrl.stepOffset + 1e-3f) walkable = OnEdge(h);
            if (walkable) {
                flags |= kBelow;
                break;
            }
            flags |= (n.y() < -0.3f) ? kAbove : kSides;
            rest -= n * rest.dot(n);  // slide down what is too steep to stand on
        }
        if (havePrevious && rest.dot(previous) < 0.0f) {
            // Two planes: only the crease between them is free.
            btVector3 crease = previous.cross(n);
            if (crease.length2() < 1e-8f) break;
            crease.normalize();
            rest = crease * rest.dot(crease);
        }
        previous = n;
        havePrevious = true;
    }
    return centre;
}

PhysicsWorld::CollisionFlags CharacterMotor::Move(glm::vec3 displacement) {
    const ControllerDesc& d = ctrl_.ctrl;
    if (!ctrl_.movedSinceScan) {
        ctrl_.touches.clear();
        ctrl_.movedSinceScan = true;
    }
    btVector3 start = ToBt(ctrl_.ctrlPosition + d.center);
    Depenetrate(start);

    btVector3 horizontal(displacement.x, 0.0f, displacement.z);
    bool stepping = ctrl_.grounded && horizontal.length2() > 1e-12f && d.stepOffset > 0.0f;
    size_t touchesBefore = ctrl_.touches.size();
    Attempt a = Try(start, displacement, stepping ? d.stepOffset : 0.0f);
    if (stepping && !a.grounded) {
        // The step up found no floor to stand on (a ledge too high, the rim of a drop): walk on
        // without it, as if there were no step.
        ctrl_.touches.resize(touchesBefore);
        a = Try(start, displacement, 0.0f);
    }
    ctrl_.grounded = a.grounded;
    ctrl_.lastFlags = static_cast<Flags>(a.flags);
    ctrl_.ctrlPosition = ToGlm(a.centre) - d.center;
    Place(impl_, ctrl_);
    return ctrl_.lastFlags;
}

CharacterMotor::Attempt CharacterMotor::Try(btVector3 centre, glm::vec3 displacement, float stepUp) {
    const ControllerDesc& d = ctrl_.ctrl;
    Attempt a;
    const float skin = d.skinWidth;
    const float footStart = centre.y() - d.height * 0.5f;
    btVector3 horizontal(displacement.x, 0.0f, displacement.z);
    float vertical = displacement.y;

    // Up: the step height (when walking on the ground) plus any upward motion.
    float up = stepUp + std::max(vertical, 0.0f);
    float climbed = 0.0f;
    if (up > 0.0f) {
        Hit h = Sweep(centre, btVector3(0, up, 0));
        climbed = h.hit ? std::max(h.fraction * up - skin, 0.0f) : up;
        if (h.hit) {
            Touch(h);
            if (vertical > 0.0f) a.flags |= kAbove;
        }
        centre.setY(centre.y() + climbed);
    }

    centre = Slide(centre, horizontal, true, footStart, a.flags);

    // Down: give back the step height, then any downward motion; the step back lands us on a ledge
    // we stepped onto or keeps us on ground sloping away.
    float down = std::min(climbed, stepUp) + std::max(-vertical, 0.0f);
    std::uint8_t downFlags = 0;
    if (down > 0.0f) centre = Slide(centre, btVector3(0, -down, 0), false, footStart, downFlags);
    a.flags |= downFlags;
    a.grounded = (downFlags & kBelow) != 0;
    a.centre = centre;
    return a;
}

}  // namespace eng
