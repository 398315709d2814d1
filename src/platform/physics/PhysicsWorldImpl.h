#pragma once
// Internal to src/platform/physics: the Bullet side of PhysicsWorld. Only the physics .cpp files include
// this header; nothing outside this folder may see a Bullet type.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace eng {

inline btVector3 ToBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakeTransform(glm::vec3 p, glm::quat q) {
    return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

// One collider of a body. Trigger shapes of a body that also has solid shapes (and every trigger of a
// piece member) are separate collision objects that follow the body, since a compound cannot mix
// responding and non-responding children.
struct ShapeRec {
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> triggerObject;
    float volume = 0.0f;
};

// Which logical body and shape a child of a compound main object stands for.
struct ChildRef {
    std::uint32_t slot = kNoSlot;
    int shape = 0;
};

// What a controller's last moves touched, replayed as contacts by the next contact scan.
struct MoveTouch {
    std::uint32_t slot = kNoSlot;  // the touched body (logical)
    int shape = 0;
    btVector3 point;
    btVector3 normal;  // on the touched body, towards the controller
};

// A slot of the world's table: a body, a piece or a controller. Collision objects carry
// (userIndex = physical slot, userIndex2 = logical slot, userIndex3 = shape or -1 for a compound).
struct Slot {
    enum class Kind : std::uint8_t { Free, Body, Piece, Controller };

    Kind kind = Kind::Free;
    std::uint32_t generation = 1;

    // Body (own settings; a piece takes its from the members).
    BodyDesc::Type type = BodyDesc::Type::Dynamic;
    float mass = 1.0f;
    bool useGravity = true;
    bool kinematic = false;
    bool enabled = true;
    int layer = 0;
    std::uint64_t userData = 0;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool continuous = false;
    std::vector<ShapeRec> shapes;

    // Main object (body or piece). principal: node frame -> centre-of-mass frame.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    btTransform principal = btTransform::getIdentity();
    btVector3 unitInertia{1, 1, 1};  // inertia per kg
    std::vector<ChildRef> childMap;
    bool mainIsTrigger = false;
    bool inWorld = false;
    bool hasTriggerObjects = false;  // trigger children (own, or the members' for a piece) to carry along

    // Piece membership of a body; members of a piece.
    std::uint32_t piece = kNoSlot;
    btTransform inPiece = btTransform::getIdentity();  // member node frame in the piece's node frame
    std::vector<std::uint32_t> members;

    // MovePosition/MoveRotation for the next step (node frame of the physical body).
    bool hasMoveTarget = false;
    btTransform moveTarget = btTransform::getIdentity();
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};

    // Controller.
    ControllerDesc ctrl;
    std::unique_ptr<btCapsuleShape> capsule;
    std::unique_ptr<btCollisionObject> ctrlObject;
    glm::vec3 ctrlPosition{0.0f};
    glm::vec3 ctrlPositionAtStep{0.0f};
    glm::vec3 ctrlVelocity{0.0f};
    bool grounded = false;
    float fallSpeed = 0.0f;
    PhysicsWorld::CollisionFlags lastFlags = PhysicsWorld::CollisionFlags::None;
    std::vector<MoveTouch> touches;
    bool movedSinceScan = false;
};

// A logical pair that touched in the last scan. Collisions pair bodies (shapes -1); triggers pair
// colliders, so each trigger shape reports on its own.
struct PairKey {
    std::uint32_t a = kNoSlot;
    std::uint32_t b = kNoSlot;
    int shapeA = -1;
    int shapeB = -1;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct TouchingPair {
    PairKey key;
    ColliderRef a;
    ColliderRef b;
};

// The logical owner of one side of a contact.
struct ContactSide {
    std::uint32_t slot = kNoSlot;
    int shape = 0;
    bool trigger = false;
};

struct PhysicsWorld::Impl {
    Impl(PhysicsLayers layersIn, const PhysicsWorld::Settings& settingsIn);
    ~Impl();

    PhysicsLayers layers;
    PhysicsWorld::Settings settings;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::deque<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    int bodyCount = 0;
    std::set<std::pair<std::uint32_t, std::uint32_t>> ignored;  // logical slots, smaller first
    std::vector<TouchingPair> touching;                         // sorted by key
    std::vector<ContactEvent> pending;
    float lastDt = 0.02f;

    // ---- Slots
    std::uint32_t AllocSlot(Slot::Kind kind);
    void FreeSlot(std::uint32_t index);
    Slot* BodySlot(BodyId id);
    const Slot* BodySlot(BodyId id) const;
    Slot* CtrlSlot(ControllerId id);
    const Slot* CtrlSlot(ControllerId id) const;
    Slot* PieceSlot(PieceId id);
    const Slot* PieceSlot(PieceId id) const;
    Slot& Phys(Slot& s) { return s.piece != kNoSlot ? slots[s.piece] : s; }
    const Slot& Phys(const Slot& s) const { return s.piece != kNoSlot ? slots[s.piece] : s; }
    BodyId IdOf(std::uint32_t slot) const { return BodyId{slot, slots[slot].generation}; }

    // ---- Poses
    btTransform PhysNode(const Slot& phys) const;  // node frame of a body or piece
    btTransform NodeOf(const Slot& s) const;       // node frame of a body (member or not)
    void PlacePhys(Slot& phys, const btTransform& node, bool teleport);
    void SyncTriggers(Slot& phys);
    template <class F>
    void ForEachTriggerObject(Slot& phys, F&& f);

    // ---- Membership of the world
    void AddToWorld(Slot& phys);
    void RemoveFromWorld(Slot& phys);
    void ApplyMotion(Slot& phys);  // mass, kinematic and gravity from the settings (out of the world)
    bool PieceKinematic(const Slot& piece) const;
    bool PieceGravity(const Slot& piece) const;
    int GroupOf(int layer) const { return static_cast<int>(LayerMask::Of(layer).bits); }
    int MaskOf(int layer) const { return static_cast<int>(layers.CollisionMask(layer).bits); }

    // ---- Pieces
    void BuildPiece(Slot& piece, const btTransform& node, const btVector3& v, const btVector3& w);
    void FreeMember(Slot& piece, Slot& member, const btTransform& pieceNode, const btVector3& v,
                    const btVector3& w, const btVector3& pieceCom);
    void DetachMember(Slot& member, bool addBack);

    // ---- Ignoring
    static std::pair<std::uint32_t, std::uint32_t> IgnoreKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    bool ObjectsIgnored(const btCollisionObject* a, const btCollisionObject* b) const;
    bool LogicalIgnored(std::uint32_t a, std::uint32_t b) const {
        return ignored.count(IgnoreKey(a, b)) != 0;
    }
    void RefreshPairs(std::uint32_t slotA, std::uint32_t slotB);
    std::vector<btCollisionObject*> ObjectsOf(std::uint32_t logicalSlot);

    // ---- Contacts
    ContactSide Resolve(const btCollisionObject* obj, int childIndex) const;
    ColliderRef RefOf(const ContactSide& side) const;
    btVector3 PreStepVelocityAt(std::uint32_t logicalSlot, const btVector3& point) const;
    void ScanContacts();
    void ForgetContacts(std::uint32_t slot);

    // ---- Shapes
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, float& volume) const;
};

}  // namespace eng
