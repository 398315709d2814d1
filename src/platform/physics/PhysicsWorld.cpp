// The world itself: Bullet's objects, the slot table, poses, membership of the Bullet world, ignored
// pairs, the step and the debug view. Bodies, pieces, queries, controllers and the contact scan each
// have a file of their own (PhysicsWorld*.cpp).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Keeps a table of slots in step with one Bullet world. A slot is a body, a piece or a controller,
// and ids reach it only while kind and generation match. Bullet objects carry slot indices, which
// lead the broadphase filter and the ignore test back to the table. While a body belongs to a
// piece, its pose and its place in the world come from the piece's slot. Step places pending
// moves, records velocities, runs Bullet once, brings trigger objects along and scans contacts
// into the list that TakeEvents empties.
constexpr int kStaticOrKinematic =
    btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

// Broadphase gate: our layers, no static-static pairs, nothing between a body and its own trigger
// children, and nothing between ignored pairs. A pair it refuses never gets a manifold.
class FilterCallback final : public btOverlapFilterCallback {
public:
    // Only a reference is kept, so each call sees the slots and ignored pairs as they stand then.
    // The Impl owns this filter, which keeps the reference valid for as long as the filter exists.
    explicit FilterCallback(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept the other. With group 1 and mask 2 against group 2 and mask 0,
        // the second side accepts nothing (1 & 0 = 0), so the pair is refused although the first
        // side wants it.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // isStaticObject looks at the static flag alone, so a kinematic body still pairs with
        // static ones. ApplyMotion has to keep that flag off kinematic bodies for this to hold.
        if (o0->isStaticObject() && o1->isStaticObject()) return false;
        // A negative user index means the object belongs to no slot. It must be let through here,
        // because the tests below use the index to look into the slot table.
        if (o0->getUserIndex() < 0 || o1->getUserIndex() < 0) return true;
        // The user index names the simulating slot, not the owner of the shape, so this also parts
        // a piece's compound from the trigger objects of all its members.
        if (o0->getUserIndex() == o1->getUserIndex()) return false;
        // A controller never sinks into solid static geometry (its sweeps keep a skin), and its moves
        // report those touches themselves: a manifold would be work for nothing.
        if (IsControllerAgainstStaticSolid(o0, o1) || IsControllerAgainstStaticSolid(o1, o0)) return false;
        // The costliest test comes last: it may compare every member of one piece with every
        // member of another.
        return !impl_.ObjectsIgnored(o0, o1);
    }

private:
    // Trigger objects have no contact response, so a controller still pairs with static triggers
    // and can report entering them. The caller tries both orders because the proxies may arrive
    // either way round.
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
    // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4.4 MB, all of
    // it touched when the pools are built) for every world; a level keeps a few hundred touching pairs at
    // most. Pairs beyond the pools are allocated one by one, so a crowded world still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kContactPoolSize;
    // From here the order matters: the dispatcher keeps a pointer to the configuration, and the
    // world keeps pointers to all four objects it is given.
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    filter = std::make_unique<FilterCallback>(*this);
    // Installed while the world is still empty, so no pair can enter the cache without passing the
    // filter.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = settings.solverIterations;
}

PhysicsWorld::Impl::~Impl() {
    // Objects leave the world before their shapes and bodies are freed.
    for (Slot& s : slots) {
        // A controller has no inWorld test here; holding a broadphase handle is what shows that
        // its object is in the Bullet world.
        if (s.kind == Slot::Kind::Controller && s.ctrlObject && s.ctrlObject->getBroadphaseHandle())
            world->removeCollisionObject(s.ctrlObject.get());
        // Bodies in a piece are passed over, since the piece's body stands in the world for them.
        // Removing the piece also removes the members' trigger objects.
        if ((s.kind == Slot::Kind::Body && s.piece == kNoSlot) || s.kind == Slot::Kind::Piece)
            RemoveFromWorld(s);
    }
    // Piece compounds point at member shapes: drop them first.
    for (Slot& s : slots)
        if (s.kind == Slot::Kind::Piece) {
            // The body goes before the compound because it holds a plain pointer to it as its
            // collision shape.
            s.body.reset();
            s.compound.reset();
        }
}

// Returns the Bullet shape without its local pose and writes its volume, in cubic units, to the
// second argument. Sizes are clamped first, so a zero or negative size still gives a real shape
// and a volume above zero.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ShapeDesc& d, float& volume) const {
    constexpr float kPi = 3.14159265358979f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            glm::vec3 h = glm::max(d.halfExtents, glm::vec3(0.001f));
            // Half extents are doubled on three axes, hence the factor 8: (0.5, 1, 2) is a box of
            // 1 x 2 x 4 and gives 8.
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
            // Cylinder plus the two caps, which together make one sphere. Radius 0.5 and height 2
            // leave a cylinder of 1, so 0.785 + 0.524 = about 1.309. A height of 0.6 gives -0.4,
            // raised to 0, and only the sphere remains.
            volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    // Reached only by a kind outside the enum; the caller then still gets a shape and a positive
    // volume.
    volume = 1.0f;
    return std::make_unique<btSphereShape>(0.5f);
}

// ---- Impl: slots ------------------------------------------------------------------------------------

std::uint32_t PhysicsWorld::Impl::AllocSlot(Slot::Kind kind) {
    // The slot freed last is reused first, so the same sequence of creating and destroying yields
    // the same indices in every run.
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
        // The generation has to survive the reset. FreeSlot has already raised it, and losing that
        // would let ids from the slot's earlier use match again.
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
    // Raising the generation is what makes old ids stale: once slot 7 is freed at generation 3 it
    // holds 4, and an id of {7, 3} no longer matches.
    std::uint32_t gen = s.generation + 1;
    // After the largest 32-bit value the sum wraps to 0, which marks an empty id, so it is moved
    // on to 1.
    if (gen == 0) gen = 1;
    // This frees the Bullet objects the slot owns. They must have left the world before, as Bullet
    // keeps plain pointers to them.
    s = Slot{};
    s.generation = gen;
    freeSlots.push_back(index);
}

// Gives null for an empty id, an index beyond the table, a slot of another kind or an older
// generation. Callers need to test the result before using it.
Slot* PhysicsWorld::Impl::BodySlot(BodyId id) {
    if (!id || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return (s.kind == Slot::Kind::Body && s.generation == id.generation) ? &s : nullptr;
}
const Slot* PhysicsWorld::Impl::BodySlot(BodyId id) const {
    // Casting const away is harmless here because the lookup changes nothing, and the result is
    // handed out as const again.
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
    // Bullet places a body by its centre of mass and principal axes, and principal is that frame
    // as seen from the node. PlacePhys multiplies by it, so this undoes it: with an offset of (0,
    // 1, 0) and no rotation, a body at (5, 3, 0) has its node at (5, 2, 0).
    return phys.body->getWorldTransform() * phys.principal.inverse();
}

btTransform PhysicsWorld::Impl::NodeOf(const Slot& s) const {
    // inPiece is the member's node relative to the piece's node, so a member's pose follows the
    // piece and is not read from a body of its own.
    if (s.piece != kNoSlot) return PhysNode(slots[s.piece]) * s.inPiece;
    return PhysNode(s);
}

template <class F>
void PhysicsWorld::Impl::ForEachTriggerObject(Slot& phys, F&& f) {
    // The callback gets the slot that owns the shape along with that owner's node pose. For a
    // piece this is the member, which lets callers use the member's own layer and shape offsets.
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
        // Trigger shapes are collision objects apart from the body, so Bullet does not carry them
        // along. Whatever moves the body has to be followed by this.
        r.triggerObject->setWorldTransform(ownerNode *
                                           MakeTransform(r.desc.localPosition, r.desc.localRotation));
        // Without a broadphase handle there is no box to update; AddToWorld relies on this when it
        // places triggers before adding them.
        if (r.triggerObject->getBroadphaseHandle()) world->updateSingleAabb(r.triggerObject.get());
    });
}

void PhysicsWorld::Impl::PlacePhys(Slot& phys, const btTransform& node, bool teleport) {
    btTransform t = node * phys.principal;
    phys.body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its world pose. Making them equal means a jump gives no push; leaving the old one means a
    // move of 0.1 units in a step of 0.02 s pushes at 5 units/s.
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

// Carries type, mass, kinematic state and gravity from the slot, or from all members of a piece,
// over to the Bullet body. Bullet holds its own copies, so a change to those fields has no effect
// there until this runs again.
void PhysicsWorld::Impl::ApplyMotion(Slot& phys) {
    btRigidBody& b = *phys.body;
    bool isPiece = phys.kind == Slot::Kind::Piece;
    // Both bits are cleared first so that a switch of type leaves no trace of the old one; the
    // other flags are kept.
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
        // A piece weighs the sum of its members: 2 kg and 3 kg make 5 kg.
        for (std::uint32_t m : phys.members) mass += slots[m].mass;
    }
    if (kinematic) {
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic body must not be, or the broadphase
        // would keep it away from static triggers and ground.
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet puts slow bodies to sleep, and a sleeping kinematic body would miss its moves.
        // The forced call is also needed on the way back to dynamic, since the ordinary setter
        // refuses to leave this state.
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // unitInertia is the inertia for 1 kg, so a new mass needs only a multiplication: 0.4 on
        // an axis at 5 kg gives 2.
        b.setMassProps(mass, phys.unitInertia * mass);
        b.setCollisionFlags(flags);
        // The world-space tensor is worked out from the local inertia just set and would otherwise
        // still be the old one if a torque came before the next step.
        b.updateInertiaTensor();
        b.forceActivationState(ACTIVE_TAG);
        // Restarts the sleep timer, so that time spent at rest earlier does not send the body to
        // sleep straight away.
        b.setDeactivationTime(0.0f);
    }
    bool gravity = isPiece ? PieceGravity(phys) : phys.useGravity;
    if (gravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world->getGravity());
    } else {
        // The flag keeps world-wide gravity changes off this body, and the zero vector removes
        // what it already had. Both are needed.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::AddToWorld(Slot& phys) {
    // A second call is harmless, and a disabled slot stays out whoever asks.
    if (phys.inWorld || !phys.enabled) return;
    // A piece has a single Bullet body and so a single layer for its solid shapes, that of its
    // first member. The member list must not be empty here.
    int layer = phys.kind == Slot::Kind::Piece ? slots[phys.members.front()].layer : phys.layer;
    world->addRigidBody(phys.body.get(), GroupOf(layer), MaskOf(layer));
    bool gravity = phys.kind == Slot::Kind::Piece ? PieceGravity(phys) : phys.useGravity;
    if (!gravity) phys.body->setGravity(btVector3(0, 0, 0));
    // Triggers take their pose before they are added, so the broadphase never sees them at an
    // outdated place.
    SyncTriggers(phys);
    phys.hasTriggerObjects = false;
    ForEachTriggerObject(phys, [&](Slot& owner, ShapeRec& r, const btTransform&) {
        // A trigger keeps the layer of the member that owns it, even where the piece's solid
        // shapes use the first member's.
        world->addCollisionObject(r.triggerObject.get(), GroupOf(owner.layer), MaskOf(owner.layer));
        phys.hasTriggerObjects = true;
    });
    phys.inWorld = true;
}

// The trigger objects of a piece are found through its member list, so the members must still be
// listed when this is called.
void PhysicsWorld::Impl::RemoveFromWorld(Slot& phys) {
    if (!phys.inWorld) return;
    ForEachTriggerObject(phys, [&](Slot&, ShapeRec& r, const btTransform&) {
        world->removeCollisionObject(r.triggerObject.get());
    });
    world->removeRigidBody(phys.body.get());
    phys.inWorld = false;
}

// ---- Impl: ignoring -------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::ObjectsIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
    if (ignored.empty()) return false;
    // Asked for every pair the broadphase finds while anything is ignored: nothing is allocated here.
    auto logicals = [&](const btCollisionObject* o, std::uint32_t& single) -> std::span<const std::uint32_t> {
        std::uint32_t phys = static_cast<std::uint32_t>(o->getUserIndex());
        single = static_cast<std::uint32_t>(o->getUserIndex2());
        const Slot& p = slots[phys];
        // The compound itself stands for all members; a trigger object of a piece stands only for
        // the member named by its second user index.
        if (p.kind == Slot::Kind::Piece && single == phys) return p.members;
        return {&single, 1};
    };
    // These live out here because a returned span may point at them and has to stay valid through
    // the loops below.
    std::uint32_t singleA = kNoSlot, singleB = kNoSlot;
    const std::span<const std::uint32_t> la = logicals(a, singleA);
    const std::span<const std::uint32_t> lb = logicals(b, singleB);
    // A compound cannot drop single children, so a piece ignores a body only when all its members do.
    for (std::uint32_t x : la)
        for (std::uint32_t y : lb)
            if (!LogicalIgnored(x, y)) return false;
    return true;
}

// For a member of a piece this lists the whole piece's body but only the member's own triggers.
// Objects outside the world are left out, so each one listed has a broadphase handle.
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

// The filter is asked only when a pair is about to form, so a change in ignoring does not touch
// pairs already cached. This applies the change to both slots' objects at once, in either
// direction.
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
                // Bullet's pair cache asks the filter again on adding, so layers and the other
                // rules still count. Objects that are apart are left for the broadphase to find
                // once they move.
                if (TestAabbAgainstAabb2(minA, maxA, minB, maxB)) cache->addOverlappingPair(pa, pb);
            }
        }
}

// ---- PhysicsWorld --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsLayers layers) : PhysicsWorld(std::move(layers), Settings{}) {}
PhysicsWorld::PhysicsWorld(PhysicsLayers layers, const Settings& settings)
    : impl_(std::make_unique<Impl>(std::move(layers), settings)) {}
// Defined here because the header only declares Impl, and the unique_ptr needs the full type to
// delete it.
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
    // Written as a negation so that NaN is turned away along with zero and negative values; dt is
    // a divisor below.
    if (!(dt > 0.0f)) return;
    m.lastDt = dt;
    for (Slot& s : m.slots) {
        if (s.kind == Slot::Kind::Controller) {
            // Taken from the distance covered since the previous step, so several moves in between
            // count together: 0.1 units over 0.02 s is 5 units/s.
            s.ctrlVelocity = (s.ctrlPosition - s.ctrlPositionAtStep) / dt;
            s.ctrlPositionAtStep = s.ctrlPosition;
            continue;
        }
        if (!s.body || !s.inWorld) continue;
        if (s.hasMoveTarget) {
            // A target serves one step only; without a new one the body is not placed again.
            s.hasMoveTarget = false;
            // A kinematic body keeps its last pose as the interpolation start, so Bullet derives the
            // velocity it pushes with from the move.
            m.PlacePhys(s, s.moveTarget, !s.body->isKinematicObject());
            // A sleeping body would be left out of the simulation at its new place.
            if (!s.body->isStaticObject()) s.body->activate();
        }
        // Read before Bullet runs, because the solver changes velocities on impact and the speed
        // of approach could not be recovered afterwards.
        s.preLinear = s.body->getLinearVelocity();
        s.preAngular = s.body->getAngularVelocity();
    }
    // With zero substeps Bullet advances by exactly dt and carries no leftover time into the next
    // call.
    m.world->stepSimulation(dt, 0);
    for (Slot& s : m.slots)
        if (s.hasTriggerObjects && s.inWorld && !s.body->isStaticObject()) m.SyncTriggers(s);
    m.ScanContacts();
}

std::vector<ContactEvent> PhysicsWorld::TakeEvents() {
    // The buffer is left empty rather than shared, so the caller may change the world while going
    // through the returned list.
    return std::exchange(impl_->pending, {});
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
                // Raised in the same way as the collider: radius 0.5 with height 0.6 is drawn 1
                // unit high, as a sphere.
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
        // State is read from the simulating slot, so all solid shapes of a piece dim together when
        // it sleeps and turn blue together when any member is kinematic.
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

std::vector<BodyDesc> PhysicsWorld::DescribeBodies() const {
    const Impl& m = *impl_;
    std::vector<BodyDesc> out;
    for (const Slot& s : m.slots) {
        // Members of a piece pass this test through the piece, which is how each comes out as a
        // body of its own with its own shapes and mass.
        if (s.kind != Slot::Kind::Body || !s.enabled || !m.Phys(s).inWorld) continue;
        const Slot& p = m.Phys(s);
        btTransform node = m.NodeOf(s);
        BodyDesc d;
        d.type = s.type == BodyDesc::Type::Static ? s.type
                 : s.kinematic                    ? BodyDesc::Type::Kinematic
                                                  : BodyDesc::Type::Dynamic;
        d.position = ToGlm(node.getOrigin());
        d.rotation = ToGlm(node.getRotation());
        for (const ShapeRec& r : s.shapes) d.shapes.push_back(r.desc);
        d.mass = s.mass;
        d.layer = s.layer;
        d.useGravity = s.useGravity;
        d.linearDamping = s.linearDamping;
        d.angularDamping = s.angularDamping;
        d.friction = s.friction;
        d.restitution = s.restitution;
        d.continuous = s.continuous;
        d.linearVelocity = ToGlm(p.body->getLinearVelocity());
        d.angularVelocity = ToGlm(p.body->getAngularVelocity());
        d.userData = s.userData;
        out.push_back(std::move(d));
    }
    // A second pass keeps controllers behind all bodies, wherever their slots lie in the table.
    for (const Slot& s : m.slots) {
        if (s.kind != Slot::Kind::Controller || !s.ctrlObject->getBroadphaseHandle()) continue;
        BodyDesc d;
        d.type = BodyDesc::Type::Kinematic;
        d.position = s.ctrlPosition;
        d.layer = s.ctrl.layer;
        d.userData = s.ctrl.userData;
        ShapeDesc capsule;
        capsule.kind = ShapeDesc::Kind::Capsule;
        capsule.radius = s.ctrl.radius;
        capsule.height = std::max(s.ctrl.height, 2.0f * s.ctrl.radius);
        // The node position and the capsule's centre stay separate here, whereas DebugShapes adds
        // them; both put the capsule in the same place.
        capsule.localPosition = s.ctrl.center;
        d.shapes.push_back(capsule);
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace eng
