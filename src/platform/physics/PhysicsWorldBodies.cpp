// Bodies: creation from a description, their settings, poses, velocities and forces, and the pairs of
// bodies told to ignore each other.
#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {}  // namespace

// Both checks run before AllocSlot, so a rejected description takes no slot and yields a default
// BodyId. After that the order matters: shapes are built first, then the centre of mass, then the
// Bullet body, its pose and motion type, and last its entry into the world.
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
    // A mass of zero, below zero or NaN fails the comparison and becomes 1. The substitute is
    // logged for dynamic bodies alone, since the other types may leave the mass unset.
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
    // Bullet's contact response flag belongs to a whole collision object, not to a child shape.
    // Triggers on a body with solid shapes therefore get objects of their own, while a body made
    // of triggers alone can carry the flag itself.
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
            // Bullet skips a pair when neither object is active, so the trigger must stay awake to
            // keep noticing bodies that have gone to sleep inside it.
            r.triggerObject->forceActivationState(DISABLE_DEACTIVATION);
            // Resolve reads these three back from a contact: the first finds the physical slot,
            // the second names the logical body and the third, when not negative, gives the shape
            // number directly.
            r.triggerObject->setUserIndex(static_cast<int>(index));
            r.triggerObject->setUserIndex2(static_cast<int>(index));
            r.triggerObject->setUserIndex3(i);
        } else {
            mainShapes.push_back(i);
        }
        // The move hands over ownership but leaves the shape where it is on the heap, so the raw
        // pointer given to the trigger object still holds.
        s.shapes.push_back(std::move(r));
    }
    s.mainIsTrigger = !anySolid;

    btCollisionShape* mainShape = nullptr;
    int singleShape = -1;
    if (mainShapes.size() == 1) {
        // A lone shape needs no compound around it, even away from its node: the body sits at the shape
        // and the node follows through the offset, so a crate costs Bullet what a bare box does.
        singleShape = mainShapes[0];
        const ShapeRec& r = s.shapes[static_cast<size_t>(singleShape)];
        mainShape = r.shape.get();
        // Inertia is stored for a mass of 1, so SetMass can scale it by the new mass without
        // asking the shape again.
        mainShape->calculateLocalInertia(1.0f, s.unitInertia);
        s.principal = MakeTransform(r.desc.localPosition, r.desc.localRotation);
    } else {
        // At least two shapes reach this branch: the list holds every solid shape, or every
        // trigger if there are no solids, and is never empty.
        s.compound = std::make_unique<btCompoundShape>();
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (int i : mainShapes) volume += s.shapes[static_cast<size_t>(i)].volume;
        for (int i : mainShapes) {
            ShapeRec& r = s.shapes[static_cast<size_t>(i)];
            s.compound->addChildShape(MakeTransform(r.desc.localPosition, r.desc.localRotation),
                                      r.shape.get());
            // Entries follow the order in which children are added, because Resolve uses Bullet's
            // child index to look them up. With shapes solid, trigger, solid the map holds shapes
            // 0 and 2, so child 1 resolves to shape 2.
            s.childMap.push_back(ChildRef{index, i});
            // Each child weighs its share of the volume: volumes 3 and 1 give 0.75 and 0.25. The
            // shares add up to 1, which makes the resulting inertia one for unit mass; the floor
            // avoids dividing by zero when the shapes have no volume.
            masses.push_back(r.volume / std::max(volume, 1e-9f));
        }
        if (desc.type != BodyDesc::Type::Static) {
            // The body turns about its centre of mass, not about its node.
            s.compound->calculatePrincipalAxisTransform(masses.data(), s.principal, s.unitInertia);
            // Children are expressed again relative to the centre of mass, so the compound's
            // origin becomes the point Bullet rotates about. Passing false puts off the bounds
            // update, which is then done once after the loop.
            btTransform inv = s.principal.inverse();
            for (int i = 0; i < s.compound->getNumChildShapes(); ++i)
                s.compound->updateChildTransform(i, inv * s.compound->getChildTransform(i), false);
            s.compound->recalculateLocalAabb();
        }
        mainShape = s.compound.get();
    }

    // There is no motion state to supply a pose, so the transforms are written by hand below. The
    // zero mass is a starting value that the motion setup comes after.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, mainShape, btVector3(0, 0, 0));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex(static_cast<int>(index));
    s.body->setUserIndex2(static_cast<int>(index));
    // For a compound this is -1, which sends Resolve to childMap instead.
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
        // The thinnest side of the bounds sets both values. Extents of 0.2, 1 and 1 give a
        // threshold of 0.1 and a sphere radius of 0.08: the sweep starts once a step moves the
        // body more than half its thickness, and the sphere stays inside those bounds.
        float smallest = std::min({ext.x(), ext.y(), ext.z()});
        s.body->setCcdMotionThreshold(smallest * 0.5f);
        s.body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    // Bullet's transform is that of the centre of mass, while the description gives the node's,
    // hence the product with principal. The interpolation transform must match, or it would keep
    // the identity from construction.
    btTransform t = MakeTransform(desc.position, desc.rotation) * s.principal;
    s.body->setWorldTransform(t);
    s.body->setInterpolationWorldTransform(t);
    m.ApplyMotion(s);
    // Starting velocities in the description are ignored for static and kinematic bodies.
    if (desc.type == BodyDesc::Type::Dynamic) {
        s.body->setLinearVelocity(ToBt(desc.linearVelocity));
        s.body->setAngularVelocity(ToBt(desc.angularVelocity));
    }
    m.AddToWorld(s);
    ++m.bodyCount;
    return BodyId{index, s.generation};
}

// A stale id does nothing. ForgetContacts compares the slot's generation with queued events, so it
// must run before FreeSlot. It drops touching pairs and pending events, so the other body gets no
// exit event for this one.
void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    if (s->piece != kNoSlot) m.DetachMember(*s, false);
    m.RemoveFromWorld(*s);
    m.ForgetContacts(id.index);
    // Ignored pairs are stored by slot index without a generation; one left behind would apply to
    // whatever body takes the slot next.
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

// The current kinematic flag decides, not the type given at creation: a body created dynamic
// reports Kinematic after SetKinematic(id, true). An unknown id reports Static.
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
    // Remembering this keeps a body that is out of the world, such as a disabled one, from being
    // put back by a change of motion type.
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
        // Leaving the piece is not undone by enabling: the other branch adds the body to the world
        // without joining it to the piece again. Contacts are dropped without exit events, as in
        // DestroyBody.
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
    // glm takes w first, so the fallback for an unknown id is the identity rotation.
    return s ? ToGlm(impl_->NodeOf(*s).getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    if (!s) return;
    Slot& p = m.Phys(*s);
    // Moving a member moves its whole piece, so the piece's node is worked out backwards from the
    // pose asked for. With no rotation, a member 2 along x within its piece and sent to x = 5 puts
    // the piece at x = 3.
    btTransform node = MakeTransform(position, rotation) * s->inPiece.inverse();
    // A target left from MovePosition or MoveRotation would otherwise pull the body away from the
    // pose just set.
    p.hasMoveTarget = false;
    m.PlacePhys(p, node, true);
    if (!p.body->isStaticObject()) p.body->activate(true);
}

// The rotation kept is the present one. A pending MoveRotation is lost, because SetPose clears the
// target.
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
    // The body does not move here; a target is recorded. Starting from a pending target lets
    // MovePosition and MoveRotation be combined in either order, each replacing its own half. The
    // target is kept for the piece's node, so it is taken into the member's frame, changed and
    // taken back.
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
    // Members of one piece share a single target, so a later call through another member builds on
    // the earlier one and can override it.
    btTransform current = p.hasMoveTarget ? p.moveTarget * s->inPiece : m.NodeOf(*s);
    current.setRotation(ToBt(glm::normalize(rotation)));
    p.moveTarget = current * s->inPiece.inverse();
    p.hasMoveTarget = true;
}

glm::vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return glm::vec3(0.0f);
    // For a member of a piece this is the member's own centre, not that of the piece.
    return ToGlm((impl_->NodeOf(*s) * s->principal).getOrigin());
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl& m = *impl_;
    Slot* s = m.BodySlot(id);
    // Written as a negated comparison so that NaN is refused too.
    if (!s || !(mass > 0.0f)) {
        if (s) Debug::LogError("PhysicsWorld::SetMass: mass must be positive");
        return;
    }
    s->mass = mass;
    if (s->type == BodyDesc::Type::Static) return;
    // A piece's mass properties depend on its members, so it is rebuilt rather than patched. Pose
    // and velocities are read first and handed to BuildPiece so that the motion carries over.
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
        // setMassProps changes the inertia in the body's own axes; the world-space tensor that
        // Bullet solves with has to be refreshed separately.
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
    // A piece has one gravity setting for all its members, so PieceGravity decides and one
    // member's flag may not change the outcome.
    bool gravity = p.kind == Slot::Kind::Piece ? m.PieceGravity(p) : p.useGravity;
    if (gravity) {
        p.body->setFlags(p.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        p.body->setGravity(m.world->getGravity());
    } else {
        // Both steps are needed. The flag stops Bullet from giving the body world gravity when it
        // is added again, as SetLayer does, and the zero vector clears the gravity it already has.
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
    // A piece takes its damping from its first member. With members 4 and 9, a call for 9 stores
    // the values in its slot and leaves the piece as it is.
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
    // Out of the world there is nothing to refilter; the stored layer is enough until the body is
    // added.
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
    // Layer 0 is valid, so an unknown id answers -1.
    return s ? s->layer : -1;
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return glm::vec3(0.0f);
    const Slot& p = impl_->Phys(*s);
    if (s->piece == kNoSlot) return ToGlm(p.body->getLinearVelocity());
    // A member's velocity includes the piece's spin. If the piece turns at 2 about y and the
    // member's centre lies 3 along x from the piece's, the spin adds -6 along z. Despite its name,
    // the Bullet call expects the offset in world axes.
    btVector3 com = (impl_->NodeOf(*s) * s->principal).getOrigin();
    return ToGlm(p.body->getVelocityInLocalPoint(com - p.body->getWorldTransform().getOrigin()));
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 v) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    Slot& p = impl_->Phys(*s);
    if (p.body->isStaticOrKinematicObject()) return;
    // For a member this sets the velocity at the piece's centre of mass, so on a spinning piece
    // GetLinearVelocity can return a different value for the same member.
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
            // The mass is the member's own. A change of 5 on a member of mass 2 is an impulse of
            // 10: a free body gains 5, but a piece of total mass 10 gains 1 at its centre.
            impulse = f * s->mass;
            break;
    }
    // Force and Acceleration go to Bullet as forces, which act over the coming step, while the
    // other two modes change the velocity at once.
    if (s->piece == kNoSlot) {
        if (mode == ForceMode::Force)
            b.applyCentralForce(f);
        else if (mode == ForceMode::Acceleration)
            b.applyCentralForce(f * s->mass);
        else
            b.applyCentralImpulse(impulse);
    } else {
        // The offset from the piece's centre of mass, in world axes, makes a push on an off-centre
        // member turn the piece as well.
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
    // With a radius of zero or less there is neither a range limit nor falloff. Otherwise the
    // force fades linearly: distance 4 in radius 10 leaves 0.6, so a force of 50 becomes 30.
    if (radius > 0.0f) {
        if (distance >= radius) return;
        scale = 1.0f - distance / radius;
    }
    // Lowering the origin tilts the push upwards but does not touch the falloff, which used the
    // true centre. A modifier of 2 and a body 2 away on the level give a push at 45 degrees.
    glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = com - from;
    float len = glm::length(dir);
    // A body right on the lowered origin has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, dir * (force * scale), mode);
}

void PhysicsWorld::Sleep(BodyId id) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    btRigidBody& b = *impl_->Phys(*s).body;
    if (b.isStaticOrKinematicObject()) return;
    // Velocities are cleared so that the body does not resume its old motion on waking. Sleeping
    // through one member stops its whole piece.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
    Slot* s = impl_->BodySlot(id);
    if (!s) return;
    btRigidBody& b = *impl_->Phys(*s).body;
    // The forced form is needed for kinematic bodies, which Bullet's plain activate leaves alone.
    if (!b.isStaticObject()) b.activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s) return false;
    // A body that Bullet merely wants to deactivate still counts as awake.
    return impl_->Phys(*s).body->getActivationState() == ISLAND_SLEEPING;
}

std::uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    return s ? s->userData : 0;
}
void PhysicsWorld::SetUserData(BodyId id, std::uint64_t userData) {
    // Contact pairs already touching keep the value copied when they began, so their exit events
    // still carry the old one. The same holds for shape user data.
    if (Slot* s = impl_->BodySlot(id)) s->userData = userData;
}
std::uint64_t PhysicsWorld::GetShapeUserData(BodyId id, int shape) const {
    const Slot* s = impl_->BodySlot(id);
    // Shape numbers follow the order in the description, triggers included. A result of 0 may also
    // be a stored value.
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
    // Pairs that Bullet already holds were accepted under the old rule, so they are refreshed
    // after the set has changed.
    m.RefreshPairs(a.index, b.index);
}

void PhysicsWorld::IgnorePair(BodyId a, ControllerId b, bool ignore) {
    Impl& m = *impl_;
    if (!m.BodySlot(a) || !m.CtrlSlot(b)) return;
    // Controllers and bodies live in the same slot array, so two indices identify the pair without
    // saying which kind each is.
    auto key = Impl::IgnoreKey(a.index, b.index);
    if (ignore)
        m.ignored.insert(key);
    else
        m.ignored.erase(key);
    m.RefreshPairs(a.index, b.index);
}

bool PhysicsWorld::IsPairIgnored(BodyId a, BodyId b) const {
    // The ids are checked first because the lookup takes bare indices, and a reused slot could
    // otherwise answer for a body that is gone.
    return impl_->BodySlot(a) && impl_->BodySlot(b) && impl_->LogicalIgnored(a.index, b.index);
}
bool PhysicsWorld::IsPairIgnored(BodyId a, ControllerId b) const {
    return impl_->BodySlot(a) && impl_->CtrlSlot(b) && impl_->LogicalIgnored(a.index, b.index);
}

}  // namespace eng
