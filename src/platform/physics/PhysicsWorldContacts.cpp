// Contacts: after each step, the pairs that touch are compared with the last step's and the
// difference becomes enter and exit events, buffered until the owner takes them.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

ContactSide PhysicsWorld::Impl::Resolve(const btCollisionObject* obj, int childIndex) const {
    int phys = obj->getUserIndex();
    if (phys < 0) return {};
    const Slot& p = slots[static_cast<std::uint32_t>(phys)];
    if (p.kind == Slot::Kind::Controller) return ContactSide{static_cast<std::uint32_t>(phys), 0, false};
    bool trigger = !obj->hasContactResponse();
    int shape = obj->getUserIndex3();
    if (shape >= 0) return ContactSide{static_cast<std::uint32_t>(obj->getUserIndex2()), shape, trigger};
    if (p.childMap.empty()) return {};
    const ChildRef& c = p.childMap[static_cast<size_t>(
        childIndex >= 0 && childIndex < static_cast<int>(p.childMap.size()) ? childIndex : 0)];
    return ContactSide{c.slot, c.shape, trigger};
}

ColliderRef PhysicsWorld::Impl::RefOf(const ContactSide& side) const {
    ColliderRef r;
    const Slot& s = slots[side.slot];
    if (s.kind == Slot::Kind::Controller) {
        r.controller = ControllerId{side.slot, s.generation};
        r.bodyUserData = s.ctrl.userData;
        return r;
    }
    r.body = BodyId{side.slot, s.generation};
    r.shape = side.shape;
    r.bodyUserData = s.userData;
    if (side.shape >= 0 && side.shape < static_cast<int>(s.shapes.size()))
        r.shapeUserData = s.shapes[static_cast<size_t>(side.shape)].desc.userData;
    r.isTrigger = side.trigger;
    return r;
}

btVector3 PhysicsWorld::Impl::PreStepVelocityAt(std::uint32_t logicalSlot, const btVector3& point) const {
    const Slot& s = slots[logicalSlot];
    if (s.kind == Slot::Kind::Controller) return ToBt(s.ctrlVelocity);
    const Slot& p = Phys(s);
    if (!p.body) return btVector3(0, 0, 0);
    return p.preLinear + p.preAngular.cross(point - p.body->getWorldTransform().getOrigin());
}

namespace {

// One logical pair found touching, and where its contact points come from.
struct ScanRec {
    PairKey key;
    ContactSide a, b;
    int source;  // manifold index, or -(i + 1) for entry i of the scan's move touches
    bool swapped;
};

// A controller's sweep hit, replayed as a touch.
struct ScanMoveTouch {
    const MoveTouch* touch;
    std::uint32_t controller;
};

// Kept between scans, so a step allocates nothing once the lists have grown.
struct ScanLists {
    std::vector<ScanRec> recs;
    std::vector<ScanMoveTouch> moveTouches;
    std::vector<TouchingPair> now;
};

// One contact scan. Bullet keeps one manifold per object pair (per child pair for compounds), so a
// manifold maps to one logical pair: the scan groups manifolds, not points, and reads points only
// for a pair that is new. It then walks this step's pairs against the last step's, both sorted by
// key: a pair only in the old list has ended, one only in the new list has begun, one in both goes
// on without an event.
class ContactScan {
public:
    explicit ContactScan(PhysicsWorld::Impl& world) : world_(world), touch_(world.settings.touchDistance) {
        lists_.recs.clear();
        lists_.moveTouches.clear();
        lists_.now.clear();
    }

    void GatherManifolds() {
        btCollisionDispatcher& dispatcher = *world_.dispatcher;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > touch_) continue;
                Add(world_.Resolve(m->getBody0(), pt.m_index0), world_.Resolve(m->getBody1(), pt.m_index1),
                    i);
                break;
            }
        }
    }

    // A controller keeps the skin width from what it moves against, so its sweep hits count as touches.
    void GatherMoveTouches() {
        for (std::uint32_t i = 0; i < world_.slots.size(); ++i) {
            Slot& c = world_.slots[i];
            if (c.kind != Slot::Kind::Controller) continue;
            for (const MoveTouch& t : c.touches) {
                if (world_.slots[t.slot].kind == Slot::Kind::Free) continue;
                lists_.moveTouches.push_back(ScanMoveTouch{&t, i});
                Add(ContactSide{i, 0, false}, ContactSide{t.slot, t.shape, false},
                    -static_cast<int>(lists_.moveTouches.size()));
            }
            c.movedSinceScan = false;
        }
    }

    void Order() {
        std::sort(lists_.recs.begin(), lists_.recs.end(), [](const ScanRec& x, const ScanRec& y) {
            if (x.key != y.key) return x.key < y.key;
            // Manifolds in dispatcher order, then move touches in the order they happened.
            if ((x.source < 0) != (y.source < 0)) return x.source >= 0;
            return x.source >= 0 ? x.source < y.source : x.source > y.source;
        });
    }

    void CompareWithLastStep() {
        const std::vector<ScanRec>& recs = lists_.recs;
        std::vector<TouchingPair>& was = world_.touching;
        std::vector<TouchingPair>& now = lists_.now;
        std::size_t prev = 0;
        for (std::size_t i = 0; i < recs.size();) {
            std::size_t j = i;
            while (j < recs.size() && recs[j].key == recs[i].key) ++j;
            const PairKey& key = recs[i].key;
            while (prev < was.size() && was[prev].key < key) EmitExit(was[prev++]);
            if (prev < was.size() && was[prev].key == key)
                now.push_back(was[prev++]);
            else
                now.push_back(EmitEnter(i, j));
            i = j;
        }
        while (prev < was.size()) EmitExit(was[prev++]);
        was.swap(now);
    }

private:
    void Add(ContactSide s0, ContactSide s1, int source) {
        if (s0.slot == kNoSlot || s1.slot == kNoSlot || s0.slot == s1.slot) return;
        ScanRec r;
        r.swapped = s1.slot < s0.slot;
        if (r.swapped) std::swap(s0, s1);
        r.a = s0;
        r.b = s1;
        r.key.a = s0.slot;
        r.key.b = s1.slot;
        r.key.trigger = s0.trigger || s1.trigger;
        if (r.key.trigger) {
            r.key.shapeA = s0.shape;
            r.key.shapeB = s1.shape;
        }
        r.source = source;
        lists_.recs.push_back(r);
    }

    // recs[first, end) all hold the new pair; returns it as it is now touching.
    TouchingPair EmitEnter(std::size_t first, std::size_t end) {
        const PairKey& key = lists_.recs[first].key;
        TouchingPair t{key, world_.RefOf(lists_.recs[first].a), world_.RefOf(lists_.recs[first].b)};
        ContactEvent e;
        e.a = t.a;
        e.b = t.b;
        if (key.trigger) {
            e.type = ContactEvent::Type::TriggerEnter;
            if (!e.a.isTrigger) std::swap(e.a, e.b);
        } else {
            e.type = ContactEvent::Type::CollisionEnter;
            for (std::size_t k = first; k < end; ++k) CollectPoints(lists_.recs[k], e.contacts);
            if (!e.contacts.empty()) {
                btVector3 p = ToBt(e.contacts.front().point);
                e.relativeVelocity =
                    ToGlm(world_.PreStepVelocityAt(key.a, p) - world_.PreStepVelocityAt(key.b, p));
            }
        }
        world_.pending.push_back(std::move(e));
        return t;
    }

    void EmitExit(const TouchingPair& t) {
        ContactEvent e;
        e.type = t.key.trigger ? ContactEvent::Type::TriggerExit : ContactEvent::Type::CollisionExit;
        e.a = t.a;
        e.b = t.b;
        if (t.key.trigger && !e.a.isTrigger) std::swap(e.a, e.b);
        world_.pending.push_back(std::move(e));
    }

    void CollectPoints(const ScanRec& r, std::vector<ContactPoint>& out) const {
        if (r.source < 0)
            CollectMoveTouchPoint(r, out);
        else
            CollectManifoldPoints(r, out);
    }

    void CollectMoveTouchPoint(const ScanRec& r, std::vector<ContactPoint>& out) const {
        const ScanMoveTouch& tr = lists_.moveTouches[static_cast<std::size_t>(-r.source - 1)];
        ContactPoint cp;
        cp.point = ToGlm(tr.touch->point);
        cp.normal = ToGlm(r.swapped ? -tr.touch->normal : tr.touch->normal);
        cp.shapeA = r.a.shape;
        cp.shapeB = r.b.shape;
        out.push_back(cp);
    }

    void CollectManifoldPoints(const ScanRec& r, std::vector<ContactPoint>& out) const {
        btPersistentManifold* m = world_.dispatcher->getManifoldByIndexInternal(r.source);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > touch_) continue;
            ContactSide s0 = world_.Resolve(m->getBody0(), pt.m_index0);
            ContactSide s1 = world_.Resolve(m->getBody1(), pt.m_index1);
            ContactPoint cp;
            // Bullet's normal sits on body1 pointing at body0; ours sits on b pointing at a.
            if (!r.swapped) {
                cp.point = ToGlm(pt.getPositionWorldOnB());
                cp.normal = ToGlm(pt.m_normalWorldOnB);
                cp.shapeA = s0.shape;
                cp.shapeB = s1.shape;
            } else {
                cp.point = ToGlm(pt.getPositionWorldOnA());
                cp.normal = -ToGlm(pt.m_normalWorldOnB);
                cp.shapeA = s1.shape;
                cp.shapeB = s0.shape;
            }
            cp.separation = pt.getDistance();
            out.push_back(cp);
        }
    }

    static ScanLists& Lists() {
        static thread_local ScanLists lists;
        return lists;
    }

    PhysicsWorld::Impl& world_;
    ScanLists& lists_ = Lists();
    const float touch_;
};

}  // namespace

void PhysicsWorld::Impl::ScanContacts() {
    ContactScan scan(*this);
    scan.GatherManifolds();
    scan.GatherMoveTouches();
    scan.Order();
    scan.CompareWithLastStep();
}

void PhysicsWorld::Impl::ForgetContacts(std::uint32_t slot) {
    std::erase_if(touching, [&](const TouchingPair& t) { return t.key.a == slot || t.key.b == slot; });
    const Slot& s = slots[slot];
    auto names = [&](const ColliderRef& r) {
        return (r.body && r.body.index == slot && r.body.generation == s.generation) ||
               (r.controller && r.controller.index == slot && r.controller.generation == s.generation);
    };
    std::erase_if(pending, [&](const ContactEvent& e) { return names(e.a) || names(e.b); });
    for (Slot& c : slots)
        if (c.kind == Slot::Kind::Controller)
            std::erase_if(c.touches, [&](const MoveTouch& t) { return t.slot == slot; });
}

}  // namespace eng
