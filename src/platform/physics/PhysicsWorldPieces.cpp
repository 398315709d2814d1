// Pieces: bodies welded into one rigid body (one compound of all their solid shapes) and taken apart
// again, each member leaving with the velocity the piece had at its place.
#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

// Welds bodies into one compound rigid body and later gives each its own body back. CreatePiece
// checks the members, records their poses relative to the first one and calls BuildPiece;
// BreakPiece and DetachMember undo this through FreeMember. Members keep their own shapes and
// rigid bodies throughout, and the compound only borrows the shapes. Pose, velocity and centre of
// mass are read from the piece before it is taken apart, and bodies are rebuilt only while out of
// the world.
void PhysicsWorld::Impl::BuildPiece(Slot& piece, const btTransform& node, const btVector3& v,
                                    const btVector3& w) {
    // A slot does not store its own index, and on a first build there is no body to read it from,
    // so it is found by address.
    std::uint32_t pieceIndex = kNoSlot;
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (&slots[i] == &piece) pieceIndex = i;
    // The first member supplies the shared settings. If members 4, 7, 9 lose 4, then 7 takes over,
    // while the piece's node frame stays where it was.
    Slot& lead = slots[piece.members.front()];
    piece.layer = lead.layer;
    piece.friction = lead.friction;
    piece.restitution = lead.restitution;
    piece.linearDamping = lead.linearDamping;
    piece.angularDamping = lead.angularDamping;
    piece.continuous = lead.continuous;

    // The body points at the compound without owning it, so it goes first.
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
            // Must stay in step with the compound's children: Resolve uses the child index to look
            // up the logical body here.
            piece.childMap.push_back(ChildRef{m, i});
            // Share of the whole mass, split within a member by volume. A 2 kg member of an 8 kg
            // piece, with a shape holding 1 of its 4 units of volume, gives 2 * 1/4 / 8 = 0.0625.
            // The floors avoid division by zero.
            masses.push_back(ms.mass * r.volume / std::max(solidVolume, 1e-9f) / std::max(total, 1e-9f));
        }
        // Triggers stay separate objects; only their physical slot changes, so contacts still name
        // the member.
        for (ShapeRec& r : ms.shapes)
            if (r.triggerObject) r.triggerObject->setUserIndex(static_cast<int>(pieceIndex));
    }
    btVector3 inertia;
    piece.compound->calculatePrincipalAxisTransform(masses.data(), piece.principal, inertia);
    btTransform inv = piece.principal.inverse();
    // Bullet wants the centre of mass at the body's origin. Shifting the children by the inverse
    // cancels the principal factor in the world transform below, so no shape moves. The bounds are
    // recalculated once, after the loop.
    for (int i = 0; i < piece.compound->getNumChildShapes(); ++i)
        piece.compound->updateChildTransform(i, inv * piece.compound->getChildTransform(i), false);
    piece.compound->recalculateLocalAabb();
    piece.unitInertia = inertia;

    // The mass shares add up to about one, so inertia is per kilogram and is scaled by the total
    // here.
    btRigidBody::btRigidBodyConstructionInfo info(total, nullptr, piece.compound.get(), inertia * total);
    piece.body = std::make_unique<btRigidBody>(info);
    piece.body->setUserIndex(static_cast<int>(pieceIndex));
    piece.body->setUserIndex2(static_cast<int>(pieceIndex));
    // -1 marks a compound, which sends Resolve to childMap.
    piece.body->setUserIndex3(-1);
    piece.body->setFriction(piece.friction);
    piece.body->setRestitution(piece.restitution);
    piece.body->setDamping(piece.linearDamping, piece.angularDamping);
    if (piece.continuous) {
        btVector3 mn, mx;
        piece.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        // Continuous detection is sized by the thinnest side: extents 1, 0.4 and 2 give a
        // threshold of 0.2 and a sphere radius of 0.16.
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
    // The member's own body kept its slot index while the piece stood in for it.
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
        // A point off the centre also gets the speed of the spin: with v zero, w (0, 2, 0) and an
        // offset of (3, 0, 0), the member leaves at (0, 0, -6).
        member.body->setLinearVelocity(v + w.cross(t.getOrigin() - pieceCom));
        member.body->setAngularVelocity(w);
    }
}

// Takes one member out and keeps the rest welded if at least two remain; otherwise it dissolves
// the piece. With addBack false the member is left out of the world for the caller, but a last
// remaining member is added back regardless.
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
    // Read before the reset below, since the index is taken from the body.
    std::uint32_t pieceIndex = static_cast<std::uint32_t>(piece.body->getUserIndex());
    piece.body.reset();
    piece.compound.reset();
    FreeSlot(pieceIndex);
}

// ---- PhysicsWorld: pieces -----------------------------------------------------------------------------

PieceId PhysicsWorld::CreatePiece(std::span<const BodyId> members) {
    Impl& m = *impl_;
    if (members.size() < 2) {
        Debug::LogError("PhysicsWorld::CreatePiece: a piece needs at least two bodies");
        return {};
    }
    // All members are checked before a slot is allocated or a body touched, so a refused call
    // changes nothing.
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
        // Taken before s.piece is set, because from then on Phys leads to the piece, whose body
        // BuildPiece has yet to make. The first member gets the identity.
        s.inPiece = leadNode.inverse() * m.NodeOf(s);
        momentum += s.body->getLinearVelocity() * s.mass;
        spin += s.body->getAngularVelocity() * s.mass;
        total += s.mass;
        m.RemoveFromWorld(s);
        s.hasMoveTarget = false;
        s.piece = index;
        p.members.push_back(id.index);
    }
    // Mass-weighted averages: 1 kg at speed 4 welded to 3 kg at rest moves on at 1.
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
        // Clears the member's piece link and restores its pose, so it must come before AddToWorld.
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

// An empty id means either that the body is not live or that it stands alone.
PieceId PhysicsWorld::PieceOf(BodyId id) const {
    const Slot* s = impl_->BodySlot(id);
    if (!s || s->piece == kNoSlot) return {};
    return PieceId{s->piece, impl_->slots[s->piece].generation};
}

// Keeps the order given to CreatePiece, so the first entry is the one whose settings the piece
// uses.
std::vector<BodyId> PhysicsWorld::PieceMembers(PieceId id) const {
    const Slot* p = impl_->PieceSlot(id);
    std::vector<BodyId> out;
    if (p)
        for (std::uint32_t mi : p->members) out.push_back(impl_->IdOf(mi));
    return out;
}

}  // namespace eng
