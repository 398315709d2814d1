#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

constexpr int kStaticOrKinematic =
    btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

bool IsIdentity(const ShapeDesc& d) {
    return d.localPosition == glm::vec3(0.0f) && d.localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Broadphase gate: our layers, no static-static pairs, nothing between a body and its own trigger
// children, and nothing between ignored pairs. A pair it refuses never gets a manifold.
class FilterCallback final : public btOverlapFilterCallback {
public:
    explicit FilterCallback(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->isStaticObject() && o1->isStaticObject()) return false;
        if (o0->getUserIndex() < 0 || o1->getUserIndex() < 0) return true;
        if (o0->getUserIndex() == o1->getUserIndex()) return false;
        // A controller never sinks into solid static geometry (its sweeps keep a skin), and its moves
        // report those touches themselves: a manifold would be work for nothing.
        if (IsControllerAgainstStaticSolid(o0, o1) || IsControllerAgainstStaticSolid(o1, o0)) return false;
        return !impl_.ObjectsIgnored(o0, o1);
    }

private:
    bool IsControllerAgainstStaticSolid(const btCollisionObject* c, const btCollisionObject* o) const {
        return impl_.slots[static_cast<std::uint32_t>(c->getUserIndex())].kind == Slot::Kind::Controller &&
               o->isStaticObject() && o->hasContactResponse();
    }

    const PhysicsWorld::Impl& impl_;
};

}  // namespace

// ---- Impl: construction ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsLayers layersIn, const PhysicsWorld::Settings& settingsIn)
    : layers(std::move(layersIn)), settings(settingsIn) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    filter = std::make_unique<FilterCallback>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = settings.solverIterations;
}

PhysicsWorld::Impl::~Impl() {
    // Objects leave the world before their shapes and bodies are freed.
    for (Slot& s : slots) {
        if (s.kind == Slot::Kind::Controller && s.ctrlObject && s.ctrlObject->getBroadphaseHandle())
            world->removeCollisionObject(s.ctrlObject.get());
        if ((s.kind == Slot::Kind::Body && s.piece == kNoSlot) || s.kind == Slot::Kind::Piece)
            RemoveFromWorld(s);
    }
    // Piece compounds point at member shapes: drop them first.
    for (Slot& s : slots)
        if (s.kind == Slot::Kind::Piece) {
            s.body.reset();
            s.compound.reset();
        }
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ShapeDesc& d, float& volume) const {
    constexpr float kPi = 3.14159265358979f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            glm::vec3 h = glm::max(d.halfExtents, glm::vec3(0.001f));
            volume = 8.0f * h.x * h.y * h.z;
            return std::make_unique<btBoxShape>(ToBt(h));
        }
        case ShapeDesc::Kind::Sphere: {
            float r = std::max(d.radius, 0.001f);
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ShapeDesc::Kind::Capsule: {
            float r = std::max(d.radius, 0.001f);
            // Bullet measures the cylinder only; our height includes both caps.
            float cyl = std::max(d.height - 2.0f * r, 0.0f);
            volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    volume = 1.0f;
    return std::make_unique<btSphereShape>(0.5f);
}

// ---- Impl: slots ------------------------------------------------------------------------------------

std::uint32_t PhysicsWorld::Impl::AllocSlot(Slot::Kind kind) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
        std::uint32_t gen = slots[index].generation;
        slots[index] = Slot{};
        slots[index].generation = gen;
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].kind = kind;
    return index;
}

void PhysicsWorld::Impl::FreeSlot(std::uint32_t index) {
    Slot& s = slots[index];
    std::uint32_t gen = s.generation + 1;
    if (gen == 0) gen = 1;
    s = Slot{};
    s.generation = gen;
    freeSlots.push_back(index);
}

Slot* PhysicsWorld::Impl::BodySlot(BodyId id) {
    if (!id || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return (s.kind == Slot::Kind::Body && s.generation == id.generation) ? &s : nullptr;
}
const Slot* PhysicsWorld::Impl::BodySlot(BodyId id) const {
    return const_cast<Impl*>(this)->BodySlot(id);
}
Slot* PhysicsWorld::Impl::CtrlSlot(ControllerId id) {
    if (!id || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return (s.kind == Slot::Kind::Controller && s.generation == id.generation) ? &s : nullptr;
}
const Slot* PhysicsWorld::Impl::CtrlSlot(ControllerId id) const {
    return const_cast<Impl*>(this)->CtrlSlot(id);
}
Slot* PhysicsWorld::Impl::PieceSlot(PieceId id) {
    if (!id || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return (s.kind == Slot::Kind::Piece && s.generation == id.generation) ? &s : nullptr;
}
const Slot* PhysicsWorld::Impl::PieceSlot(PieceId id) const {
    return const_cast<Impl*>(this)->PieceSlot(id);
}

// ---- Impl: poses ------------------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::PhysNode(const Slot& phys) const {
    return phys.body->getWorldTransform() * phys.principal.inverse();
}

btTransform PhysicsWorld::Impl::NodeOf(const Slot& s) const {
    if (s.piece != kNoSlot) return PhysNode(slots[s.piece]) * s.inPiece;
    return PhysNode(s);
}

template <class F>
void PhysicsWorld::Impl::ForEachTriggerObject(Slot& phys, F&& f) {
    auto visit = [&](Slot& owner, const btTransform& ownerNode) {
        for (ShapeRec& r : owner.shapes)
            if (r.triggerObject) f(owner, r, ownerNode);
    };
    if (phys.kind == Slot::Kind::Piece) {
        btTransform node = PhysNode(phys);
        for (std::uint32_t m : phys.members) visit(slots[m], node * slots[m].inPiece);
    } else {
        visit(phys, PhysNode(phys));
    }
}

void PhysicsWorld::Impl::SyncTriggers(Slot& phys) {
    ForEachTriggerObject(phys, [&](Slot&, ShapeRec& r, const btTransform& ownerNode) {
        r.triggerObject->setWorldTransform(ownerNode *
                                           MakeTransform(r.desc.localPosition, r.desc.localRotation));
        if (r.triggerObject->getBroadphaseHandle()) world->updateSingleAabb(r.triggerObject.get());
    });
}

void PhysicsWorld::Impl::PlacePhys(Slot& phys, const btTransform& node, bool teleport) {
    btTransform t = node * phys.principal;
    phys.body->setWorldTransform(t);
    if (teleport) phys.body->setInterpolationWorldTransform(t);
    if (phys.body->getBroadphaseHandle()) world->updateSingleAabb(phys.body.get());
    SyncTriggers(phys);
}

// ---- Impl: world membership ---------------------------------------------------------------------------

bool PhysicsWorld::Impl::PieceKinematic(const Slot& piece) const {
    for (std::uint32_t m : piece.members)
        if (slots[m].kinematic) return true;
    return false;
}
bool PhysicsWorld::Impl::PieceGravity(const Slot& piece) const {
    for (std::uint32_t m : piece.members)
        if (slots[m].useGravity) return true;
    return false;
}

void PhysicsWorld::Impl::ApplyMotion(Slot& phys) {
    btRigidBody& b = *phys.body;
    bool isPiece = phys.kind == Slot::Kind::Piece;
    int flags = b.getCollisionFlags() & ~kStaticOrKinematic;
    if (phys.type == BodyDesc::Type::Static) {
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        b.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        return;
    }
    bool kinematic = isPiece ? PieceKinematic(phys) : phys.kinematic;
    float mass = phys.mass;
    if (isPiece) {
        mass = 0.0f;
        for (std::uint32_t m : phys.members) mass += slots[m].mass;
    }
    if (kinematic) {
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic body must not be, or the broadphase
        // would keep it away from static triggers and ground.
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setMassProps(mass, phys.unitInertia * mass);
        b.setCollisionFlags(flags);
        b.updateInertiaTensor();
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0.0f);
    }
    bool gravity = isPiece ? PieceGravity(phys) : phys.useGravity;
    if (gravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world->getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::AddToWorld(Slot& phys) {
    if (phys.inWorld || !phys.enabled) return;
    int layer = phys.kind == Slot::Kind::Piece ? slots[phys.members.front()].layer : phys.layer;
    world->addRigidBody(phys.body.get(), GroupOf(layer), MaskOf(layer));
    bool gravity = phys.kind == Slot::Kind::Piece ? PieceGravity(phys) : phys.useGravity;
    if (!gravity) phys.body->setGravity(btVector3(0, 0, 0));
    SyncTriggers(phys);
    phys.hasTriggerObjects = false;
    ForEachTriggerObject(phys, [&](Slot& owner, ShapeRec& r, const btTransform&) {
        world->addCollisionObject(r.triggerObject.get(), GroupOf(owner.layer), MaskOf(owner.layer));
        phys.hasTriggerObjects = true;
    });
    phys.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(Slot& phys) {
    if (!phys.inWorld) return;
    ForEachTriggerObject(phys, [&](Slot&, ShapeRec& r, const btTransform&) {
        world->removeCollisionObject(r.triggerObject.get());
    });
    world->removeRigidBody(phys.body.get());
    phys.inWorld = false;
}

// ---- Impl: pieces -------------------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildPiece(Slot& piece, const btTransform& node, const btVector3& v,
                                    const btVector3& w) {
    std::uint32_t pieceIndex = kNoSlot;
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (&slots[i] == &piece) pieceIndex = i;
    Slot& lead = slots[piece.members.front()];
    piece.layer = lead.layer;
    piece.friction = lead.friction;
    piece.restitution = lead.restitution;
    piece.linearDamping = lead.linearDamping;
    piece.angularDamping = lead.angularDamping;
    piece.continuous = lead.continuous;

    piece.body.reset();
    piece.compound = std::make_unique<btCompoundShape>();
    piece.childMap.clear();
    std::vector<btScalar> masses;
    float total = 0.0f;
    for (std::uint32_t m : piece.members) total += slots[m].mass;
    for (std::uint32_t m : piece.members) {
        Slot& ms = slots[m];
        float solidVolume = 0.0f;
        for (const ShapeRec& r : ms.shapes)
            if (!r.desc.isTrigger) solidVolume += r.volume;
        for (int i = 0; i < static_cast<int>(ms.shapes.size()); ++i) {
            ShapeRec& r = ms.shapes[static_cast<size_t>(i)];
            if (r.desc.isTrigger) continue;
            piece.compound->addChildShape(
                ms.inPiece * MakeTransform(r.desc.localPosition, r.desc.localRotation), r.shape.get());
            piece.childMap.push_back(ChildRef{m, i});
            masses.push_back(ms.mass * r.volume / std::max(solidVolume, 1e-9f) / std::max(total, 1e-9f));
        }
        for (ShapeRec& r : ms.shapes)
            if (r.triggerObject) r.triggerObject->setUserIndex(static_cast<int>(pieceIndex));
    }
    btVector3 inertia;
    piece.compound->calculatePrincipalAxisTransform(masses.data(), piece.principal, inertia);
    btTransform inv = piece.principal.inverse();
    for (int i = 0; i < piece.compound->getNumChildShapes(); ++i)
        piece.compound->updateChildTransform(i, inv * piece.compound->getChildTransform(i), false);
    piece.compound->recalculateLocalAabb();
    piece.unitInertia = inertia;

    btRigidBody::btRigidBodyConstructionInfo info(total, nullptr, piece.compound.get(), inertia * total);
    piece.body = std::make_unique<btRigidBody>(info);
    piece.body->setUserIndex(static_cast<int>(pieceIndex));
    piece.body->setUserIndex2(static_cast<int>(pieceIndex));
    piece.body->setUserIndex3(-1);
    piece.body->setFriction(piece.friction);
    piece.body->setRestitution(piece.restitution);
    piece.body->setDamping(piece.linearDamping, piece.angularDamping);
    if (piece.continuous) {
        btVector3 mn, mx;
        piece.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float smallest = std::min({ext.x(), ext.y(), ext.z()});
        piece.body->setCcdMotionThreshold(smallest * 0.5f);
        piece.body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    btTransform t = node * piece.principal;
    piece.body->setWorldTransform(t);
    piece.body->setInterpolationWorldTransform(t);
    ApplyMotion(piece);
    if (!PieceKinematic(piece)) {
        piece.body->setLinearVelocity(v);
        piece.body->setAngularVelocity(w);
    }
}

void PhysicsWorld::Impl::FreeMember(Slot& piece, Slot& member, const btTransform& pieceNode,
                                    const btVector3& v, const btVector3& w, const btVector3& pieceCom) {
    (void)piece;
    std::uint32_t index = static_cast<std::uint32_t>(member.body->getUserIndex());
    member.piece = kNoSlot;
    for (ShapeRec& r : member.shapes)
        if (r.triggerObject) r.triggerObject->setUserIndex(static_cast<int>(index));
    btTransform node = pieceNode * member.inPiece;
    member.inPiece = btTransform::getIdentity();
    btTransform t = node * member.principal;
    member.body->setWorldTransform(t);
    member.body->setInterpolationWorldTransform(t);
    ApplyMotion(member);
    if (member.type == BodyDesc::Type::Dynamic && !member.kinematic) {
        member.body->setLinearVelocity(v + w.cross(t.getOrigin() - pieceCom));
        member.body->setAngularVelocity(w);
    }
}

void PhysicsWorld::Impl::DetachMember(Slot& member, bool addBack) {
    Slot& piece = slots[member.piece];
    std::uint32_t memberIndex = static_cast<std::uint32_t>(member.body->getUserIndex());
    btTransform node = PhysNode(piece);
    btVector3 v = piece.body->getLinearVelocity(), w = piece.body->getAngularVelocity();
    btVector3 com = piece.body->getWorldTransform().getOrigin();
    RemoveFromWorld(piece);
    FreeMember(piece, member, node, v, w, com);
    if (addBack) AddToWorld(member);
    piece.members.erase(std::find(piece.members.begin(), piece.members.end(), memberIndex));
    if (piece.members.size() >= 2) {
        // The remaining members stay one piece, re-centred on what is left.
        BuildPiece(piece, node, v, w);
        AddToWorld(piece);
        return;
    }
    Slot& last = slots[piece.members.front()];
    FreeMember(piece, last, node, v, w, com);
    AddToWorld(last);
    std::uint32_t pieceIndex = static_cast<std::uint32_t>(piece.body->getUserIndex());
    piece.body.reset();
    piece.compound.reset();
    FreeSlot(pieceIndex);
}

// ---- Impl: ignoring -------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::ObjectsIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
    if (ignored.empty()) return false;
    auto logicals = [&](const btCollisionObject* o, std::vector<std::uint32_t>& out) {
        std::uint32_t phys = static_cast<std::uint32_t>(o->getUserIndex());
        std::uint32_t logical = static_cast<std::uint32_t>(o->getUserIndex2());
        const Slot& p = slots[phys];
        if (p.kind == Slot::Kind::Piece && logical == phys)
            out = p.members;
        else
            out.assign(1, logical);
    };
    std::vector<std::uint32_t> la, lb;
    logicals(a, la);
    logicals(b, lb);
    // A compound cannot drop single children, so a piece ignores a body only when all its members do.
    for (std::uint32_t x : la)
        for (std::uint32_t y : lb)
            if (!LogicalIgnored(x, y)) return false;
    return true;
}

std::vector<btCollisionObject*> PhysicsWorld::Impl::ObjectsOf(std::uint32_t logicalSlot) {
    std::vector<btCollisionObject*> out;
    Slot& s = slots[logicalSlot];
    if (s.kind == Slot::Kind::Controller) {
        if (s.ctrlObject->getBroadphaseHandle()) out.push_back(s.ctrlObject.get());
        return out;
    }
    Slot& phys = Phys(s);
    if (phys.inWorld) out.push_back(phys.body.get());
    for (ShapeRec& r : s.shapes)
        if (r.triggerObject && r.triggerObject->getBroadphaseHandle()) out.push_back(r.triggerObject.get());
    return out;
}

void PhysicsWorld::Impl::RefreshPairs(std::uint32_t slotA, std::uint32_t slotB) {
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    for (btCollisionObject* a : ObjectsOf(slotA))
        for (btCollisionObject* b : ObjectsOf(slotB)) {
            btBroadphaseProxy* pa = a->getBroadphaseHandle();
            btBroadphaseProxy* pb = b->getBroadphaseHandle();
            if (ObjectsIgnored(a, b)) {
                // Dropping the pair drops its cached manifold, so a resting contact ends at once.
                if (cache->findPair(pa, pb)) cache->removeOverlappingPair(pa, pb, dispatcher.get());
            } else if (!cache->findPair(pa, pb)) {
                // Resting or static things never move their proxies, so the broadphase would not find
                // the pair again by itself.
                btVector3 minA, maxA, minB, maxB;
                a->getCollisionShape()->getAabb(a->getWorldTransform(), minA, maxA);
                b->getCollisionShape()->getAabb(b->getWorldTransform(), minB, maxB);
                if (TestAabbAgainstAabb2(minA, maxA, minB, maxB)) cache->addOverlappingPair(pa, pb);
            }
        }
}

// ---- Impl: contacts ---------------------------------------------------------------------------------------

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

void PhysicsWorld::Impl::ScanContacts() {
    // Bullet keeps one manifold per object pair (per child pair for compounds), so a manifold maps to
    // one logical pair: group manifolds, not points, and read points only for a pair that is new.
    struct Rec {
        PairKey key;
        ContactSide a, b;
        int source;  // manifold index, or -(i + 1) for entry i of moveTouches
        bool swapped;
    };
    struct TouchRec {
        const MoveTouch* touch;
        std::uint32_t controller;
    };
    static thread_local std::vector<Rec> recs;
    static thread_local std::vector<TouchRec> moveTouches;
    static thread_local std::vector<TouchingPair> now;
    recs.clear();
    moveTouches.clear();
    now.clear();
    const float touch = settings.touchDistance;

    auto add = [&](ContactSide s0, ContactSide s1, int source) {
        if (s0.slot == kNoSlot || s1.slot == kNoSlot || s0.slot == s1.slot) return;
        Rec r;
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
        recs.push_back(r);
    };

    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > touch) continue;
            add(Resolve(m->getBody0(), pt.m_index0), Resolve(m->getBody1(), pt.m_index1), i);
            break;
        }
    }
    // A controller keeps the skin width from what it moves against, so its sweep hits count as touches.
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Slot& c = slots[i];
        if (c.kind != Slot::Kind::Controller) continue;
        for (const MoveTouch& t : c.touches) {
            if (slots[t.slot].kind == Slot::Kind::Free) continue;
            moveTouches.push_back(TouchRec{&t, i});
            add(ContactSide{i, 0, false}, ContactSide{t.slot, t.shape, false},
                -static_cast<int>(moveTouches.size()));
        }
        c.movedSinceScan = false;
    }

    std::sort(recs.begin(), recs.end(), [](const Rec& x, const Rec& y) {
        if (x.key != y.key) return x.key < y.key;
        // Manifolds in dispatcher order, then move touches in the order they happened.
        if ((x.source < 0) != (y.source < 0)) return x.source >= 0;
        return x.source >= 0 ? x.source < y.source : x.source > y.source;
    });

    auto emitExit = [&](const TouchingPair& t) {
        ContactEvent e;
        e.type = t.key.trigger ? ContactEvent::Type::TriggerExit : ContactEvent::Type::CollisionExit;
        e.a = t.a;
        e.b = t.b;
        if (t.key.trigger && !e.a.isTrigger) std::swap(e.a, e.b);
        pending.push_back(std::move(e));
    };
    auto collectPoints = [&](const Rec& r, std::vector<ContactPoint>& out) {
        if (r.source < 0) {
            const TouchRec& tr = moveTouches[static_cast<size_t>(-r.source - 1)];
            ContactPoint cp;
            cp.point = ToGlm(tr.touch->point);
            cp.normal = ToGlm(r.swapped ? -tr.touch->normal : tr.touch->normal);
            cp.shapeA = r.a.shape;
            cp.shapeB = r.b.shape;
            out.push_back(cp);
            return;
        }
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(r.source);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > touch) continue;
            ContactSide s0 = Resolve(m->getBody0(), pt.m_index0), s1 = Resolve(m->getBody1(), pt.m_index1);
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
    };

    size_t prev = 0;
    for (size_t i = 0; i < recs.size();) {
        size_t j = i;
        while (j < recs.size() && recs[j].key == recs[i].key) ++j;
        const PairKey& key = recs[i].key;
        while (prev < touching.size() && touching[prev].key < key) emitExit(touching[prev++]);
        if (prev < touching.size() && touching[prev].key == key) {
            now.push_back(touching[prev++]);
        } else {
            TouchingPair t{key, RefOf(recs[i].a), RefOf(recs[i].b)};
            ContactEvent e;
            e.a = t.a;
            e.b = t.b;
            if (key.trigger) {
                e.type = ContactEvent::Type::TriggerEnter;
                if (!e.a.isTrigger) std::swap(e.a, e.b);
            } else {
                e.type = ContactEvent::Type::CollisionEnter;
                for (size_t k = i; k < j; ++k) collectPoints(recs[k], e.contacts);
                if (!e.contacts.empty()) {
                    btVector3 p = ToBt(e.contacts.front().point);
                    e.relativeVelocity = ToGlm(PreStepVelocityAt(key.a, p) - PreStepVelocityAt(key.b, p));
                }
            }
            pending.push_back(std::move(e));
            now.push_back(t);
        }
        i = j;
    }
    while (prev < touching.size()) emitExit(touching[prev++]);
    touching.swap(now);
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

// ---- PhysicsWorld --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsLayers layers) : PhysicsWorld(std::move(layers), Settings{}) {}
PhysicsWorld::PhysicsWorld(PhysicsLayers layers, const Settings& settings)
    : impl_(std::make_unique<Impl>(std::move(layers), settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsLayers& PhysicsWorld::Layers() const {
    return impl_->layers;
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->settings.gravity = gravity;
    impl_->world->setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; sleepers would wake up with the old gravity.
    for (Slot& s : impl_->slots)
        if (s.body && s.inWorld && !(s.body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            s.body->setGravity(ToBt(gravity));
}
glm::vec3 PhysicsWorld::Gravity() const {
    return impl_->settings.gravity;
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    if (!(dt > 0.0f)) return;
    m.lastDt = dt;
    for (Slot& s : m.slots) {
        if (s.kind == Slot::Kind::Controller) {
            s.ctrlVelocity = (s.ctrlPosition - s.ctrlPositionAtStep) / dt;
            s.ctrlPositionAtStep = s.ctrlPosition;
            continue;
        }
        if (!s.body || !s.inWorld) continue;
        if (s.hasMoveTarget) {
            s.hasMoveTarget = false;
            // A kinematic body keeps its last pose as the interpolation start, so Bullet derives the
            // velocity it pushes with from the move.
            m.PlacePhys(s, s.moveTarget, !s.body->isKinematicObject());
            if (!s.body->isStaticObject()) s.body->activate();
        }
        s.preLinear = s.body->getLinearVelocity();
        s.preAngular = s.body->getAngularVelocity();
    }
    m.world->stepSimulation(dt, 0);
    for (Slot& s : m.slots)
        if (s.hasTriggerObjects && s.inWorld && !s.body->isStaticObject()) m.SyncTriggers(s);
    m.ScanContacts();
}

std::vector<ContactEvent> PhysicsWorld::TakeEvents() {
    return std::exchange(impl_->pending, {});
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& m = *impl_;
    if (desc.shapes.empty()) {
        Debug::LogError("PhysicsWorld::CreateBody: a body needs at least one shape");
        return {};
    }
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::CreateBody: layer " + std::to_string(desc.layer) + " out of range");
        return {};
    }
    std::uint32_t index = m.AllocSlot(Slot::Kind::Body);
    Slot& s = m.slots[index];
    s.type = desc.type;
    s.mass = desc.mass > 0.0f ? desc.mass : 1.0f;
    if (desc.type == BodyDesc::Type::Dynamic && !(desc.mass > 0.0f))
        Debug::LogError("PhysicsWorld::CreateBody: mass must be positive, using 1");
    s.kinematic = desc.type == BodyDesc::Type::Kinematic;
    s.useGravity = desc.useGravity;
    s.layer = desc.layer;
    s.userData = desc.userData;
    s.linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
    s.angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
    s.friction = desc.friction;
    s.restitution = desc.restitution;
    s.continuous = desc.continuous;

    std::vector<int> mainShapes;
    bool anySolid =
        std::any_of(desc.shapes.begin(), desc.shapes.end(), [](const ShapeDesc& d) { return !d.isTrigger; });
    for (int i = 0; i < static_cast<int>(desc.shapes.size()); ++i) {
        ShapeRec r;
        r.desc = desc.shapes[static_cast<size_t>(i)];
        r.shape = m.MakeShape(r.desc, r.volume);
        if (r.desc.isTrigger && anySolid) {
            r.triggerObject = std::make_unique<btCollisionObject>();
            r.triggerObject->setCollisionShape(r.shape.get());
            r.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                               (desc.type == BodyDesc::Type::Static
                                                    ? btCollisionObject::CF_STATIC_OBJECT
                                                    : btCollisionObject::CF_KINEMATIC_OBJECT));
            r.triggerObject->forceActivationState(DISABLE_DEACTIVATION);
            r.triggerObject->setUserIndex(static_cast<int>(index));
            r.triggerObject->setUserIndex2(static_cast<int>(index));
            r.triggerObject->setUserIndex3(i);
        } else {
            mainShapes.push_back(i);
        }
        s.shapes.push_back(std::move(r));
    }
    s.mainIsTrigger = !anySolid;

    btCollisionShape* mainShape = nullptr;
    int singleShape = -1;
    if (mainShapes.size() == 1 && IsIdentity(s.shapes[static_cast<size_t>(mainShapes[0])].desc)) {
        singleShape = mainShapes[0];
        mainShape = s.shapes[static_cast<size_t>(singleShape)].shape.get();
        mainShape->calculateLocalInertia(1.0f, s.unitInertia);
    } else {
        s.compound = std::make_unique<btCompoundShape>();
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (int i : mainShapes) volume += s.shapes[static_cast<size_t>(i)].volume;
        for (int i : mainShapes) {
            ShapeRec& r = s.shapes[static_cast<size_t>(i)];
            s.compound->addChildShape(MakeTransform(r.desc.localPosition, r.desc.localRotation),
                                      r.shape.get());
            s.childMap.push_back(ChildRef{index, i});
            masses.push_back(r.volume / std::max(volume, 1e-9f));
        }
        if (desc.type != BodyDesc::Type::Static) {
            // The body turns about its centre of mass, not about its node.
            s.compound->calculatePrincipalAxisTransform(masses.data(), s.principal, s.unitInertia);
            btTransform inv = s.principal.inverse();
            for (int i = 0; i < s.compound->getNumChildShapes(); ++i)
                s.compound->updateChildTransform(i, inv * s.compound->getChildTransform(i), false);
            s.compound->recalculateLocalAabb();
        }
        mainShape = s.compound.get();
    }

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, mainShape, btVector3(0, 0, 0));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex(static_cast<int>(index));
    s.body->setUserIndex2(static_cast<int>(index));
    s.body->setUserIndex3(singleShape);
    if (s.mainIsTrigger)
        s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    s.body->setFriction(s.friction);
    s.body->setRestitution(s.restitution);
    s.body->setDamping(s.linearDamping, s.angularDamping);
    if (s.continuous) {
        btVector3 mn, mx;
        mainShape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float smallest = std::min({ext.x(), ext.y(), ext.z()});
        s.body->setCcdMotionThreshold(smallest * 0.5f);
        s.body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    btTransform t = MakeTransform(desc.position, desc.rotation) * s.principal;
    s.body->setWorldTransform(t);
    s.body->setInterpolationWorldTransform(t);
    m.ApplyMotion(s);
    if (desc.type == BodyDesc::Type::Dynamic) {
        s.body->setLinearVelocity(ToBt(desc.linearVelocity));
        s.body->setAngularVelocity(ToBt(desc.angularVelocity));
    }
    m.AddToWorld(s);
    ++m.bodyCount;
    return BodyId{index, s.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    if (s->piece != kNoSlot) m.DetachMember(*s, false);
    m.RemoveFromWorld(*s);
    m.ForgetContacts(id.index);
    std::erase_if(m.ignored, [&](const auto& k) { return k.first == id.index || k.second == id.index; });
    --m.bodyCount;
    m.FreeSlot(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->BodySlot(id) != nullptr;
}
int PhysicsWorld::BodyCount() const {
    return impl_->bodyCount;
}

BodyDesc::Type PhysicsWorld::GetType(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return BodyDesc::Type::Static;
    if (s->type == BodyDesc::Type::Static) return s->type;
    return s->kinematic ? BodyDesc::Type::Kinematic : BodyDesc::Type::Dynamic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s || s->kinematic == kinematic) return;
    if (s->type == BodyDesc::Type::Static) {
        Debug::LogError("PhysicsWorld::SetKinematic: a static body cannot move");
        return;
    }
    s->kinematic = kinematic;
    Slot& p = m.Phys(*s);
    bool was = p.inWorld;
    m.RemoveFromWorld(p);  // Bullet files bodies by motion type when they are added
    m.ApplyMotion(p);
    if (was) m.AddToWorld(p);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s && s->kinematic;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s || s->enabled == enabled) return;
    if (!enabled) {
        if (s->piece != kNoSlot) m.DetachMember(*s, false);
        m.RemoveFromWorld(*s);
        m.ForgetContacts(id.index);
        s->enabled = false;
    } else {
        s->enabled = true;
        m.AddToWorld(*s);
    }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s && s->enabled;
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? ToGlm(impl_->NodeOf(*s).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? ToGlm(impl_->NodeOf(*s).getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    Slot& p = m.Phys(*s);
    btTransform node = MakeTransform(position, rotation) * s->inPiece.inverse();
    p.hasMoveTarget = false;
    m.PlacePhys(p, node, true);
    if (!p.body->isStaticObject()) p.body->activate(true);
}

void PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
    SetPose(id, position, GetRotation(id));
}
void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
    SetPose(id, GetPosition(id), rotation);
}

void PhysicsWorld::MovePosition(BodyId id, glm::vec3 position) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    Slot& p = m.Phys(*s);
    btTransform current = p.hasMoveTarget ? p.moveTarget * s->inPiece : m.NodeOf(*s);
    current.setOrigin(ToBt(position));
    p.moveTarget = current * s->inPiece.inverse();
    p.hasMoveTarget = true;
}

void PhysicsWorld::MoveRotation(BodyId id, glm::quat rotation) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    Slot& p = m.Phys(*s);
    btTransform current = p.hasMoveTarget ? p.moveTarget * s->inPiece : m.NodeOf(*s);
    current.setRotation(ToBt(glm::normalize(rotation)));
    p.moveTarget = current * s->inPiece.inverse();
    p.hasMoveTarget = true;
}

glm::vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return glm::vec3(0.0f);
    return ToGlm((impl_->NodeOf(*s) * s->principal).getOrigin());
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s || !(mass > 0.0f)) {
        if (s) Debug::LogError("PhysicsWorld::SetMass: mass must be positive");
        return;
    }
    s->mass = mass;
    if (s->type == BodyDesc::Type::Static) return;
    if (s->piece != kNoSlot) {
        Slot& p = m.slots[s->piece];
        btTransform node = m.PhysNode(p);
        btVector3 v = p.body->getLinearVelocity(), w = p.body->getAngularVelocity();
        bool was = p.inWorld;
        m.RemoveFromWorld(p);
        m.BuildPiece(p, node, v, w);
        if (was) m.AddToWorld(p);
        return;
    }
    if (!s->kinematic) {
        s->body->setMassProps(mass, s->unitInertia * mass);
        s->body->updateInertiaTensor();
    }
}

float PhysicsWorld::GetMass(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? s->mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s || s->useGravity == useGravity) return;
    s->useGravity = useGravity;
    if (s->type == BodyDesc::Type::Static) return;
    Slot& p = m.Phys(*s);
    bool gravity = p.kind == Slot::Kind::Piece ? m.PieceGravity(p) : p.useGravity;
    if (gravity) {
        p.body->setFlags(p.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        p.body->setGravity(m.world->getGravity());
    } else {
        p.body->setFlags(p.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        p.body->setGravity(btVector3(0, 0, 0));
    }
    p.body->activate(true);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s && s->useGravity;
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    s->linearDamping = std::clamp(linear, 0.0f, 1.0f);
    s->angularDamping = std::clamp(angular, 0.0f, 1.0f);
    Slot& p = m.Phys(*s);
    if (&p == s || p.members.front() == id.index) p.body->setDamping(s->linearDamping, s->angularDamping);
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s || s->layer == layer) return;
    if (layer < 0 || layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::SetLayer: layer " + std::to_string(layer) + " out of range");
        return;
    }
    s->layer = layer;
    Slot& p = m.Phys(*s);
    if (!p.inWorld) return;
    // Re-adding refilters every pair; contacts that survive the new filter are found again next step.
    btVector3 v = p.body->getLinearVelocity(), w = p.body->getAngularVelocity();
    m.RemoveFromWorld(p);
    m.AddToWorld(p);
    p.body->setLinearVelocity(v);
    p.body->setAngularVelocity(w);
}

int PhysicsWorld::GetLayer(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? s->layer : -1;
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return glm::vec3(0.0f);
    const Slot& p = impl_->Phys(*s);
    if (s->piece == kNoSlot) return ToGlm(p.body->getLinearVelocity());
    btVector3 com = (impl_->NodeOf(*s) * s->principal).getOrigin();
    return ToGlm(p.body->getVelocityInLocalPoint(com - p.body->getWorldTransform().getOrigin()));
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 v) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    Slot& p = impl_->Phys(*s);
    if (p.body->isStaticOrKinematicObject()) return;
    p.body->setLinearVelocity(ToBt(v));
    p.body->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? ToGlm(impl_->Phys(*s).body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 w) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    Slot& p = impl_->Phys(*s);
    if (p.body->isStaticOrKinematicObject()) return;
    p.body->setAngularVelocity(ToBt(w));
    p.body->activate(true);
}

void PhysicsWorld::AddForce(BodyId id, glm::vec3 force, ForceMode mode) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    Slot& p = m.Phys(*s);
    btRigidBody& b = *p.body;
    if (b.isStaticOrKinematicObject() || b.getInvMass() == 0.0f) return;
    // Everything becomes an impulse at the member's centre of mass; for a free body that is the
    // body's own centre, so no torque.
    btVector3 f = ToBt(force);
    btVector3 impulse;
    switch (mode) {
        case ForceMode::Force:
            impulse = f * m.lastDt;
            break;
        case ForceMode::Acceleration:
            impulse = f * s->mass * m.lastDt;
            break;
        case ForceMode::Impulse:
            impulse = f;
            break;
        case ForceMode::VelocityChange:
            impulse = f * s->mass;
            break;
    }
    if (s->piece == kNoSlot) {
        if (mode == ForceMode::Force)
            b.applyCentralForce(f);
        else if (mode == ForceMode::Acceleration)
            b.applyCentralForce(f * s->mass);
        else
            b.applyCentralImpulse(impulse);
    } else {
        btVector3 rel = (m.NodeOf(*s) * s->principal).getOrigin() - b.getWorldTransform().getOrigin();
        if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
            b.applyForce(mode == ForceMode::Force ? f : f * s->mass, rel);
        else
            b.applyImpulse(impulse, rel);
    }
    b.activate(true);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, glm::vec3 centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    glm::vec3 com = GetCenterOfMass(id);
    float distance = glm::length(com - centre);
    float scale = 1.0f;
    if (radius > 0.0f) {
        if (distance >= radius) return;
        scale = 1.0f - distance / radius;
    }
    glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = com - from;
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, dir * (force * scale), mode);
}

void PhysicsWorld::Sleep(BodyId id) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    btRigidBody& b = *impl_->Phys(*s).body;
    if (b.isStaticOrKinematicObject()) return;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    btRigidBody& b = *impl_->Phys(*s).body;
    if (!b.isStaticObject()) b.activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return false;
    return impl_->Phys(*s).body->getActivationState() == ISLAND_SLEEPING;
}

std::uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? s->userData : 0;
}
void PhysicsWorld::SetUserData(BodyId id, std::uint64_t userData) {
    if (Slot* s = impl_->BodySlot(id)) s->userData = userData;
}
std::uint64_t PhysicsWorld::GetShapeUserData(BodyId id, int shape) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size())) return 0;
    return s->shapes[static_cast<size_t>(shape)].desc.userData;
}
void PhysicsWorld::SetShapeUserData(BodyId id, int shape, std::uint64_t userData) {
    Slot* s = impl_->BodySlot(id);
    if (!s || shape < 0 || shape >= static_cast<int>(s->shapes.size())) return;
    s->shapes[static_cast<size_t>(shape)].desc.userData = userData;
}
int PhysicsWorld::ShapeCount(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? static_cast<int>(s->shapes.size()) : 0;
}

// ---- Ignoring ---------------------------------------------------------------------------------------------

void PhysicsWorld::IgnorePair(BodyId a, BodyId b, bool ignore) {
    Impl& m = *impl_;
    if (!m.BodySlot(a) || !m.BodySlot(b) || a == b) return;
    auto key = Impl::IgnoreKey(a.index, b.index);
    if (ignore)
        m.ignored.insert(key);
    else
        m.ignored.erase(key);
    m.RefreshPairs(a.index, b.index);
}

void PhysicsWorld::IgnorePair(BodyId a, ControllerId b, bool ignore) {
    Impl& m = *impl_;
    if (!m.BodySlot(a) || !m.CtrlSlot(b)) return;
    auto key = Impl::IgnoreKey(a.index, b.index);
    if (ignore)
        m.ignored.insert(key);
    else
        m.ignored.erase(key);
    m.RefreshPairs(a.index, b.index);
}

bool PhysicsWorld::IsPairIgnored(BodyId a, BodyId b) const {
    return impl_->BodySlot(a) && impl_->BodySlot(b) && impl_->LogicalIgnored(a.index, b.index);
}
bool PhysicsWorld::IsPairIgnored(BodyId a, ControllerId b) const {
    return impl_->BodySlot(a) && impl_->CtrlSlot(b) && impl_->LogicalIgnored(a.index, b.index);
}

// ---- Pieces
// -------------------------------------------------------------------------------------------------

PieceId PhysicsWorld::CreatePiece(std::span<const BodyId> members) {
    Impl& m = *impl_;
    if (members.size() < 2) {
        Debug::LogError("PhysicsWorld::CreatePiece: a piece needs at least two bodies");
        return {};
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const Slot* s = m.BodySlot(members[i]);
        const char* why = nullptr;
        if (!s)
            why = "a member is not a live body";
        else if (s->type == BodyDesc::Type::Static)
            why = "a member is static";
        else if (s->piece != kNoSlot)
            why = "a member is already in a piece";
        else if (s->mainIsTrigger)
            why = "a member has no solid shape";
        else if (!s->enabled)
            why = "a member is disabled";
        for (size_t j = 0; j < i && !why; ++j)
            if (members[j] == members[i]) why = "a body is listed twice";
        if (why) {
            Debug::LogError(std::string("PhysicsWorld::CreatePiece: ") + why);
            return {};
        }
    }
    std::uint32_t index = m.AllocSlot(Slot::Kind::Piece);
    Slot& p = m.slots[index];
    btTransform leadNode = m.NodeOf(m.slots[members[0].index]);
    btVector3 momentum(0, 0, 0), spin(0, 0, 0);
    float total = 0.0f;
    for (BodyId id : members) {
        Slot& s = m.slots[id.index];
        s.inPiece = leadNode.inverse() * m.NodeOf(s);
        momentum += s.body->getLinearVelocity() * s.mass;
        spin += s.body->getAngularVelocity() * s.mass;
        total += s.mass;
        m.RemoveFromWorld(s);
        s.hasMoveTarget = false;
        s.piece = index;
        p.members.push_back(id.index);
    }
    m.BuildPiece(p, leadNode, momentum / total, spin / total);
    m.AddToWorld(p);
    return PieceId{index, p.generation};
}

std::vector<BodyId> PhysicsWorld::BreakPiece(PieceId id) {
    Impl& m = *impl_;
    Slot* p = m.PieceSlot(id);
    if (!p) return {};
    btTransform node = m.PhysNode(*p);
    btVector3 v = p->body->getLinearVelocity(), w = p->body->getAngularVelocity();
    btVector3 com = p->body->getWorldTransform().getOrigin();
    m.RemoveFromWorld(*p);
    std::vector<BodyId> out;
    for (std::uint32_t mi : p->members) {
        Slot& s = m.slots[mi];
        m.FreeMember(*p, s, node, v, w, com);
        m.AddToWorld(s);
        out.push_back(m.IdOf(mi));
    }
    p->body.reset();
    p->compound.reset();
    m.FreeSlot(id.index);
    return out;
}

bool PhysicsWorld::IsValid(PieceId id) const {
    return impl_->PieceSlot(id) != nullptr;
}

PieceId PhysicsWorld::PieceOf(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s || s->piece == kNoSlot) return {};
    return PieceId{s->piece, impl_->slots[s->piece].generation};
}

std::vector<BodyId> PhysicsWorld::PieceMembers(PieceId id) const {
    const Slot* p = impl_->PieceSlot(id);
    std::vector<BodyId> out;
    if (p)
        for (std::uint32_t mi : p->members) out.push_back(impl_->IdOf(mi));
    return out;
}

// ---- Queries
// ------------------------------------------------------------------------------------------------

namespace {

// Shared gate of all queries: our layer mask on the object's group, triggers only when asked.
bool QueryAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask, bool includeTriggers) {
    if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() < 0) return false;
    return includeTriggers || obj->hasContactResponse();
}

struct RawHit {
    const btCollisionObject* object = nullptr;
    int child = -1;
    float fraction = 0.0f;
    btVector3 point;
    btVector3 normal;
};

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(std::uint32_t mask, bool triggers, bool all) : mask_(mask), triggers_(triggers), all_(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RawHit h;
        h.object = r.m_collisionObject;
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        h.fraction = r.m_hitFraction;
        h.normal = normalInWorldSpace
                       ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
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

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* self, std::uint32_t mask, bool triggers)
        : self_(self), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool selfFirst = w0->getCollisionObject() == self_;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        int index = other->m_index >= 0 ? other->m_index : (selfFirst ? index1 : index0);
        RawHit h;
        h.object = other->getCollisionObject();
        h.child = index;
        h.point = selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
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

float QueryLength(float maxDistance) {
    if (std::isnan(maxDistance)) return 0.0f;
    return std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                LayerMask mask, bool includeTriggers) const {
    float len = QueryLength(maxDistance);
    float dl = glm::length(direction);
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
        if (side.slot == kNoSlot) continue;
        RaycastHit r;
        r.collider = impl_->RefOf(side);
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(ToGlm(h.normal));
        out.push_back(r);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.collider.body.index != b.collider.body.index)
            return a.collider.body.index < b.collider.body.index;
        return a.collider.shape < b.collider.shape;
    });
    return out;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    bool includeTriggers) const {
    std::vector<RaycastHit> out;
    float len = QueryLength(maxDistance);
    float dl = glm::length(direction);
    if (!(radius > 0.0f) || !(dl > 1e-9f) || !(len >= 0.0f)) return out;
    glm::vec3 dir = direction / dl;
    btSphereShape sphere(radius);
    auto key = [](const ContactSide& s) { return std::make_pair(s.slot, s.shape); };
    std::vector<std::pair<std::uint32_t, int>> seen;

    // Sweeps do not report what the sphere starts inside, so those come from an overlap test.
    btCollisionObject probe;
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
        r.distance = 0.0f;
        r.point = origin;
        r.normal = -dir;
        out.push_back(r);
    }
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
            if (it == swept.end())
                swept.emplace_back(side, h);
            else if (h.fraction < it->second.fraction)
                it->second = h;
        }
        for (const auto& [side, h] : swept) {
            RaycastHit r;
            r.collider = impl_->RefOf(side);
            r.distance = h.fraction * len;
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
    std::sort(sides.begin(), sides.end(), [](const ContactSide& a, const ContactSide& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.shape < b.shape;
    });
    for (const ContactSide& s : sides) out.push_back(impl_->RefOf(s));
    return out;
}

// ---- Character controllers --------------------------------------------------------------------------------

ControllerId PhysicsWorld::CreateController(const ControllerDesc& desc) {
    Impl& m = *impl_;
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::CreateController: layer " + std::to_string(desc.layer) +
                        " out of range");
        return {};
    }
    std::uint32_t index = m.AllocSlot(Slot::Kind::Controller);
    Slot& s = m.slots[index];
    s.ctrl = desc;
    s.ctrlObject = std::make_unique<btCollisionObject>();
    // Kinematic: bodies bounce off it as off something immovable, and it is moved only by our sweeps.
    s.ctrlObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    s.ctrlObject->forceActivationState(DISABLE_DEACTIVATION);
    s.ctrlObject->setUserIndex(static_cast<int>(index));
    s.ctrlObject->setUserIndex2(static_cast<int>(index));
    s.ctrlObject->setUserIndex3(0);
    CharacterMotor::BuildShape(s);
    s.ctrlPosition = desc.position;
    s.ctrlPositionAtStep = desc.position;
    CharacterMotor::Place(m, s);
    m.world->addCollisionObject(s.ctrlObject.get(), m.GroupOf(desc.layer), m.MaskOf(desc.layer));
    return ControllerId{index, s.generation};
}

void PhysicsWorld::DestroyController(ControllerId id) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s) return;
    if (s->ctrlObject->getBroadphaseHandle()) m.world->removeCollisionObject(s->ctrlObject.get());
    m.ForgetContacts(id.index);
    std::erase_if(m.ignored, [&](const auto& k) { return k.first == id.index || k.second == id.index; });
    m.FreeSlot(id.index);
}

bool PhysicsWorld::IsValid(ControllerId id) const {
    return impl_->CtrlSlot(id) != nullptr;
}

PhysicsWorld::CollisionFlags PhysicsWorld::Move(ControllerId id, glm::vec3 displacement) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s || !s->enabled) return CollisionFlags::None;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        Debug::LogError("PhysicsWorld::Move: displacement is not finite, ignored");
        return CollisionFlags::None;
    }
    CharacterMotor motor(*impl_, id.index);
    return motor.Move(displacement);
}

PhysicsWorld::CollisionFlags PhysicsWorld::SimpleMove(ControllerId id, glm::vec3 velocity, float dt) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s || !s->enabled || !(dt > 0.0f)) return CollisionFlags::None;
    if (s->grounded) s->fallSpeed = 0.0f;
    s->fallSpeed += impl_->settings.gravity.y * dt;
    CollisionFlags flags = Move(id, glm::vec3(velocity.x * dt, s->fallSpeed * dt, velocity.z * dt));
    if (HasFlag(flags, CollisionFlags::Below) ||
        (HasFlag(flags, CollisionFlags::Above) && s->fallSpeed > 0.0f))
        s->fallSpeed = 0.0f;
    return flags;
}

bool PhysicsWorld::IsGrounded(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s && s->grounded;
}

PhysicsWorld::CollisionFlags PhysicsWorld::LastCollisionFlags(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->lastFlags : CollisionFlags::None;
}

glm::vec3 PhysicsWorld::GetPosition(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->ctrlPosition : glm::vec3(0.0f);
}

void PhysicsWorld::Teleport(ControllerId id, glm::vec3 position) {
    Slot* s = impl_->CtrlSlot(id);
    if (!s) return;
    s->ctrlPosition = position;
    s->ctrlPositionAtStep = position;
    s->grounded = false;
    s->fallSpeed = 0.0f;
    s->touches.clear();
    CharacterMotor::Place(*impl_, *s);
}

void PhysicsWorld::SetEnabled(ControllerId id, bool enabled) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (!enabled) {
        m.world->removeCollisionObject(s->ctrlObject.get());
        m.ForgetContacts(id.index);
        s->touches.clear();
        s->grounded = false;
    } else {
        CharacterMotor::Place(m, *s);
        m.world->addCollisionObject(s->ctrlObject.get(), m.GroupOf(s->ctrl.layer), m.MaskOf(s->ctrl.layer));
    }
}

bool PhysicsWorld::IsEnabled(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s && s->enabled;
}

ControllerDesc PhysicsWorld::GetSettings(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    if (!s) return {};
    ControllerDesc d = s->ctrl;
    d.position = s->ctrlPosition;
    return d;
}

void PhysicsWorld::SetSettings(ControllerId id, const ControllerDesc& desc) {
    Impl& m = *impl_;
    Slot* s = m.CtrlSlot(id);
    if (!s) return;
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
        Debug::LogError("PhysicsWorld::SetSettings: layer " + std::to_string(desc.layer) + " out of range");
        return;
    }
    bool inWorld = s->ctrlObject->getBroadphaseHandle() != nullptr;
    if (inWorld) m.world->removeCollisionObject(s->ctrlObject.get());
    glm::vec3 position = s->ctrlPosition;
    s->ctrl = desc;
    s->ctrl.position = position;  // moving is Teleport's job
    CharacterMotor::BuildShape(*s);
    CharacterMotor::Place(m, *s);
    if (inWorld)
        m.world->addCollisionObject(s->ctrlObject.get(), m.GroupOf(s->ctrl.layer), m.MaskOf(s->ctrl.layer));
}

std::uint64_t PhysicsWorld::GetUserData(ControllerId id) const {
    const Slot* s = impl_->CtrlSlot(id);
    return s ? s->ctrl.userData : 0;
}

// ---- Debug draw ------------------------------------------------------------------------------------------

std::vector<DebugShape> PhysicsWorld::DebugShapes() const {
    const Impl& m = *impl_;
    std::vector<DebugShape> out;
    auto shapeOf = [](const ShapeDesc& d, const btTransform& world, glm::vec4 colour) {
        DebugShape ds;
        ds.position = ToGlm(world.getOrigin());
        ds.rotation = ToGlm(world.getRotation());
        ds.colour = colour;
        switch (d.kind) {
            case ShapeDesc::Kind::Box:
                ds.kind = DebugShape::Kind::Box;
                ds.size = d.halfExtents;
                break;
            case ShapeDesc::Kind::Sphere:
                ds.kind = DebugShape::Kind::Sphere;
                ds.size = glm::vec3(d.radius, 0.0f, 0.0f);
                break;
            case ShapeDesc::Kind::Capsule:
                ds.kind = DebugShape::Kind::Capsule;
                ds.size = glm::vec3(d.radius, std::max(d.height, 2.0f * d.radius), 0.0f);
                break;
        }
        return ds;
    };
    const glm::vec4 kTrigger(0.2f, 0.9f, 0.3f, 1.0f), kStatic(0.6f, 0.6f, 0.6f, 1.0f),
        kKinematic(0.3f, 0.5f, 1.0f, 1.0f), kDynamic(1.0f, 0.6f, 0.1f, 1.0f),
        kSleeping(0.5f, 0.3f, 0.05f, 1.0f), kController(0.1f, 0.9f, 0.9f, 1.0f);
    for (const Slot& s : m.slots) {
        if (s.kind == Slot::Kind::Controller) {
            if (!s.ctrlObject->getBroadphaseHandle()) continue;
            DebugShape ds;
            ds.kind = DebugShape::Kind::Capsule;
            ds.position = s.ctrlPosition + s.ctrl.center;
            ds.size = glm::vec3(s.ctrl.radius, std::max(s.ctrl.height, 2.0f * s.ctrl.radius), 0.0f);
            ds.colour = kController;
            out.push_back(ds);
            continue;
        }
        if (s.kind != Slot::Kind::Body || !s.enabled) continue;
        const Slot& p = m.Phys(s);
        if (!p.inWorld) continue;
        btTransform node = m.NodeOf(s);
        glm::vec4 solid = s.type == BodyDesc::Type::Static                  ? kStatic
                          : p.body->isKinematicObject()                     ? kKinematic
                          : p.body->getActivationState() == ISLAND_SLEEPING ? kSleeping
                                                                            : kDynamic;
        for (const ShapeRec& r : s.shapes) {
            btTransform world = node * MakeTransform(r.desc.localPosition, r.desc.localRotation);
            out.push_back(shapeOf(r.desc, world, r.desc.isTrigger ? kTrigger : solid));
        }
    }
    return out;
}

}  // namespace eng
