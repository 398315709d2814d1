/*
 * Mirrors each scene's registered components into a physics world of its own and carries poses and
 * contacts back. Registering or unregistering just edits lists and marks the scene dirty; Sync
 * later groups colliders into bodies, keeps or rebuilds each one, then brings pieces and ignored
 * pairs in line. A step runs in a fixed order: Detect, Sync, Push (nodes to world), the world's
 * step, WriteBack (world to nodes), Dispatch (hooks). The body records tie these together by
 * holding the poses last seen on both sides, so that only differences travel. Game hooks may
 * destroy or disable components, so contact state and receivers are held as ids and looked up
 * again before use.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <exception>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace eng {
namespace {

// Body keys of the colliders that follow a character controller: the controller's id with the top bit
// set, so they never equal the controller's own key (ids are counters far below 2^63).
constexpr OwnerId kFollowerBit = OwnerId{1} << 63;

// One side of an ignored pair in world terms.
struct Handle {
    // Tells which kind of id the two numbers came from: a body and a controller may share index
    // and generation, and without the flag they would be one key.
    bool controller = false;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    // Compares field by field with the flag first, so every body sorts before every controller.
    // The order has no other meaning than to make handles usable as set keys.
    auto operator<=>(const Handle&) const = default;
};
Handle HandleOf(BodyId id) {
    return Handle{false, id.index, id.generation};
}
Handle HandleOf(ControllerId id) {
    return Handle{true, id.index, id.generation};
}
// Gives a pair one spelling, so (a, b) and (b, a) find the same set entry.
std::pair<Handle, Handle> Ordered(Handle a, Handle b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

std::pair<OwnerId, OwnerId> Ordered(OwnerId a, OwnerId b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The tolerance is absolute: 0.5 and 0.500001 count as equal. A NaN on either side compares as
// different, which leads to a rebuild.
bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-5f;
}
bool Near(glm::vec3 a, glm::vec3 b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.isTrigger == b.isTrigger && a.userData == b.userData &&
           Near(a.halfExtents, b.halfExtents) && Near(a.radius, b.radius) && Near(a.height, b.height) &&
           Near(a.localPosition, b.localPosition) &&
           std::abs(glm::dot(a.localRotation, b.localRotation)) > 1.0f - 1e-6f;
}

// What a collider moves with: the nearest active, enabled Rigidbody on its node or above, else the
// nearest CharacterController (its colliders ride along as a kinematic body), else nothing (static).
struct Owner {
    Rigidbody* rigidbody = nullptr;
    CharacterController* controller = nullptr;
    Transform* node = nullptr;
};
// The walk ends at the first node that has either kind of owner. On one node a Rigidbody wins even
// when the controller is listed before it, because the controller is returned only after all
// components were looked at. A controller on a nearer node wins over a Rigidbody further up.
Owner FindOwner(Transform& from) {
    for (Transform* t = &from; t != nullptr; t = t->Parent()) {
        CharacterController* controller = nullptr;
        for (const auto& c : t->gameObject().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) return Owner{rb, nullptr, t};
            if (controller == nullptr) controller = dynamic_cast<CharacterController*>(c.get());
        }
        if (controller != nullptr) return Owner{nullptr, controller, t};
    }
    return Owner{};
}

// Number of ancestors: 0 for a root node, 2 for a grandchild. Sync sorts bodies by it.
int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p != nullptr; p = p->Parent()) ++depth;
    return depth;
}

template <class F>
void Guarded(const char* hook, Component& c, F&& f) {
    // An exception from one hook ends here as a log line, so the remaining receivers still get
    // their call and Dispatch reaches its closing decrement.
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(hook) + " of " + (c.TypeName().empty() ? "a component" : c.TypeName()) +
                        " on '" + c.gameObject().Name() + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(hook) + " of " + (c.TypeName().empty() ? "a component" : c.TypeName()) +
                        " on '" + c.gameObject().Name() + "' failed: unknown exception");
    }
}

// Ids of the components that hear about `collider`: its object's, then its body's object's.
std::vector<OwnerId> Receivers(Collider& collider) {
    // Ids are gathered before the first hook runs, because a hook may add or remove components and
    // so upset a walk over the live list. The object check below keeps a component from being told
    // twice when body and collider share one object.
    std::vector<OwnerId> ids;
    for (const auto& c : collider.gameObject().Components()) ids.push_back(c->Id());
    if (Rigidbody* rb = collider.attachedRigidbody();
        rb != nullptr && &rb->gameObject() != &collider.gameObject())
        for (const auto& c : rb->gameObject().Components()) ids.push_back(c->Id());
    return ids;
}

// Calls `f` on every receiver still active and enabled at its turn (earlier hooks may change that).
template <class F>
void Send(const std::vector<OwnerId>& receivers, const char* hook, F&& f) {
    for (OwnerId id : receivers) {
        auto* c = dynamic_cast<Component*>(Object::Resolve(id));
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        Guarded(hook, *c, [&] { f(*c); });
    }
}

Collider* ResolveCollider(OwnerId id) {
    return dynamic_cast<Collider*>(Object::Resolve(id));
}

// A controller has no shape entry of its own, so its collider id travels as the body's user data.
// For ordinary bodies the shape's user data is the collider id, as GroupColliders sets it.
OwnerId ColliderIdOf(const ColliderRef& ref) {
    return ref.controller ? ref.bodyUserData : ref.shapeUserData;
}

}  // namespace

// One built world body: a static collider, a Rigidbody with its colliders, or the colliders riding on a
// character controller. Pointers are valid while the record is not stale; unregistering any of them
// makes it stale until the next Sync.
struct BodyRec {
    enum class Kind : std::uint8_t { Static, Rigid, Follower };
    Kind kind = Kind::Static;
    OwnerId key = 0;  // Rigidbody id, collider id (static) or controller id | kFollowerBit
    Rigidbody* rigidbody = nullptr;
    CharacterController* controller = nullptr;
    Transform* node = nullptr;
    std::vector<Collider*> colliders;
    // Runs parallel to colliders, shapes and scales: index i means the same collider in all four.
    // Unlike the pointers, the ids can still be compared once the record is stale, which is why
    // CanKeep, ClaimBuiltBody's callers and the ignore code work with ids.
    std::vector<OwnerId> colliderIds;
    std::vector<ShapeDesc> shapes;
    std::vector<glm::vec3> scales;  // lossy scale of each collider's node when built
    BodyId id;
    int layer = 0;
    int depth = 0;
    bool continuous = false;
    bool stale = false;
    glm::vec3 nodePosition{0.0f};  // the node pose as last seen or written
    glm::quat nodeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Held apart from the node pose because a pose written to a node under rotated or scaled
    // parents may read back with slightly different floats. Push and WriteBack compare exactly,
    // each against its own side's last value, so rounding is not mistaken for movement.
    glm::vec3 bodyPosition{0.0f};  // the world pose as last read
    glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Bodies welded into one world piece. SyncPieces compares the members in order, so the same bodies
// in another order count as a different piece.
struct PieceRec {
    std::vector<BodyId> members;
    PieceId id;
};

struct PhysicsScene {
    Scene* scene = nullptr;  // null once orphaned (its scene went while it was dispatching)
    std::unique_ptr<PhysicsWorld> world;
    // Taken from a running counter at each Reset, so a changed number tells that the scene started
    // over with a new world.
    int serial = 0;
    // Steps since the last Reset; the pending maps below stamp their entries with it.
    std::uint64_t steps = 0;
    std::vector<Collider*> colliders;  // shape colliders, in registration order
    std::vector<Rigidbody*> rigidbodies;
    std::vector<CharacterController*> controllers;
    std::vector<FixedJoint*> joints;
    // World controllers whose component has unregistered. They wait here because unregistering
    // leaves the world alone; SyncControllers destroys them.
    std::vector<ControllerId> deadControllers;
    std::vector<BodyRec> bodies;  // shallowest node first
    std::vector<PieceRec> pieces;
    // The pairs the world has been told to ignore, as opposed to what the game asked for. The sync
    // code sends only the difference between the two.
    std::set<std::pair<Handle, Handle>> appliedIgnores;
    bool dirty = true;
    // Above zero while Dispatch runs for this scene. SceneFor and OnPhysicsStep then neither reset
    // nor remove it, since Dispatch still holds references into it.
    int dispatching = 0;
    // Contact state as told to the game, and pairs whose collider left or was rebuilt (with the step
    // count when that happened): they end unless the next step finds them touching again.
    std::set<std::pair<OwnerId, OwnerId>> inside;    // (trigger collider, other collider)
    std::set<std::pair<OwnerId, OwnerId>> touching;  // body keys, smaller first
    std::map<std::pair<OwnerId, OwnerId>, std::uint64_t> pendingInside;
    std::map<std::pair<OwnerId, OwnerId>, std::uint64_t> pendingTouching;

    // With no component in any of the four lists the world counts as unused: queries skip it and
    // the next step removes it.
    bool Empty() const {
        return colliders.empty() && rigidbodies.empty() && controllers.empty() && joints.empty();
    }
};

// ---- Lifetime ------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : binding_(&RunContext::Systems::physics, this) {
    // One row per layer with one bit per other layer; all bits set means every layer starts out
    // colliding with every other.
    matrix_.fill(0xFFFFFFFFu);
}

PhysicsSystem::~PhysicsSystem() {
    // Components still registered (an engine outliving us) must not call back into a dead system.
    for (auto& s : scenes_) {
        for (Collider* c : s->colliders) c->system_ = nullptr, c->scene_ = nullptr, c->body_ = {};
        for (CharacterController* c : s->controllers)
            c->system_ = nullptr, c->scene_ = nullptr, c->controller_ = {};
        for (Rigidbody* r : s->rigidbodies) r->system_ = nullptr, r->scene_ = nullptr, r->body_ = {};
        for (FixedJoint* j : s->joints) j->system_ = nullptr, j->scene_ = nullptr;
    }
}

// Null outside a run or when the run has no physics. Callers must check; a joint enabled at such a
// time simply stays unregistered.
PhysicsSystem* PhysicsSystem::Current() {
    RunContext* context = RunContext::Current();
    return context != nullptr ? context->systems.physics : nullptr;
}

// Reads the layer names, the collision matrix and gravity as they stand at the moment the world is
// made.
std::unique_ptr<PhysicsWorld> PhysicsSystem::MakeWorld() const {
    PhysicsLayers layers;
    const std::vector<std::string>& names = Layers::Names();
    // A layer's index is its position in the list, so a gap has to be filled. With names
    // "Default", "" and "Water", index 1 is added as "#1" and "Water" lands on index 2 as it
    // should.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) {
            layers.Add(names[i]);
            continue;
        }
        // Built by appending: GCC 12 at -O3 takes "#" + std::to_string(i) for an overflowing copy.
        std::string unnamed(1, '#');
        unnamed += std::to_string(i);
        layers.Add(unnamed);
    }
    // Starting b at a visits each pair once, which is enough because SetCollision works both ways.
    // Only switched-off pairs are passed on, since a fresh table lets everything collide.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (!GetLayerCollision(a, b)) layers.SetCollision(a, b, false);
    PhysicsWorld::Settings settings;
    settings.gravity = gravity_;
    return std::make_unique<PhysicsWorld>(std::move(layers), settings);
}

PhysicsScene* PhysicsSystem::Find(const Scene& scene) const {
    for (const auto& s : scenes_)
        if (s->scene == &scene) return s.get();
    return nullptr;
}

// Finds or makes the record for a scene. One that still has components is used as it is, an
// emptied one is reset, and one that is emptied but still dispatching is set aside while a new
// record takes its place.
PhysicsScene& PhysicsSystem::SceneFor(Scene& scene) {
    if (PhysicsScene* s = Find(scene)) {
        if (!s->Empty()) return *s;
        // Every component of that world has gone (typically its scene was unloaded and a new one took
        // its place): start afresh, so a scene always replays the same way.
        if (s->dispatching == 0) {
            Reset(*s);
            return *s;
        }
        // Without a scene it is no longer found by Find, so the code below can add a new record
        // for the same scene while Dispatch finishes with the old one.
        s->scene = nullptr;  // still dispatching: let it finish, pruned at the next step
    }
    auto s = std::make_unique<PhysicsScene>();
    s->scene = &scene;
    Reset(*s);
    // The vector holds owning pointers, so a record keeps its address when the vector grows; the
    // scene_ pointers in components rely on that.
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

// Leaves the component lists alone: both callers pass a record whose lists are empty. Everything
// cleared here names bodies, controllers or contacts of the world being replaced and would mean
// nothing in the new one.
void PhysicsSystem::Reset(PhysicsScene& s) {
    s.world = MakeWorld();
    s.serial = ++serials_;
    s.steps = 0;
    s.bodies.clear();
    s.pieces.clear();
    s.deadControllers.clear();
    s.appliedIgnores.clear();
    s.inside.clear();
    s.touching.clear();
    s.pendingInside.clear();
    s.pendingTouching.clear();
    s.dirty = true;
}

void PhysicsSystem::SetGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    for (auto& s : scenes_)
        if (s->world) s->world->SetGravity(gravity);
}

void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
    // Checked before any shift, because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("PhysicsSystem::SetLayerCollision: layer out of range");
        return;
    }
    // Writes one direction, so it is called for both. Switching off layers 2 and 5 clears bit 5 in
    // row 2 and bit 2 in row 5; the matrix must stay symmetric because MakeWorld reads only one
    // half of it.
    auto set = [&](int x, int y) {
        if (collide)
            matrix_[static_cast<std::size_t>(x)] |= 1u << y;
        else
            matrix_[static_cast<std::size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsSystem::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (matrix_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

// 0 means the scene has no world in use, including one whose components have all gone.
int PhysicsSystem::WorldSerial(const Scene& scene) const {
    const PhysicsScene* s = Find(scene);
    return s != nullptr && !s->Empty() ? s->serial : 0;
}

// Syncs first, so components registered or removed since the last step are already counted.
int PhysicsSystem::BodyCount(const Scene& scene) {
    PhysicsScene* s = Find(scene);
    if (s == nullptr || s->Empty()) return 0;
    Sync(*s);
    return s->world->BodyCount();
}

std::vector<DebugShape> PhysicsSystem::DebugShapes() {
    PhysicsWorld* world = ActiveWorld();
    return world != nullptr ? world->DebugShapes() : std::vector<DebugShape>{};
}

// ---- Registration ------------------------------------------------------------------------------------

template <class Part, class Listed>
void PhysicsSystem::Join(Part& part, std::vector<Listed*> PhysicsScene::*list, Listed* entry) {
    // The list comes in as a member pointer, so one template serves all four lists. The entry is
    // separate from the part because controllers are listed by their own type while arriving here
    // as a Collider. The world itself is not touched until the next Sync.
    PhysicsScene& s = SceneFor(part.gameObject().scene());
    part.system_ = this;
    part.scene_ = &s;
    (s.*list).push_back(entry);
    s.dirty = true;
}

template <class Part, class Listed>
PhysicsScene* PhysicsSystem::Leave(Part& part, std::vector<Listed*> PhysicsScene::*list, Listed* entry) {
    // Uses the scene remembered at registration, not the object's present one: an object that
    // moved must leave the list it actually stands in. Null means the part was not registered, and
    // callers stop there.
    PhysicsScene* s = part.scene_;
    part.system_ = nullptr;
    part.scene_ = nullptr;
    if (s == nullptr) return nullptr;
    std::erase(s->*list, entry);
    s->dirty = true;
    return s;
}

void PhysicsSystem::Register(Collider& collider) {
    // Controllers get a list of their own because they become world controllers, not shapes of a
    // body.
    if (auto* cc = dynamic_cast<CharacterController*>(&collider)) {
        Join(collider, &PhysicsScene::controllers, cc);
    } else {
        Join(collider, &PhysicsScene::colliders, &collider);
    }
}

void PhysicsSystem::Unregister(Collider& collider) {
    collider.body_ = {};
    auto* cc = dynamic_cast<CharacterController*>(&collider);
    PhysicsScene* s = cc != nullptr ? Leave(collider, &PhysicsScene::controllers, cc)
                                    : Leave(collider, &PhysicsScene::colliders, &collider);
    if (s == nullptr) return;
    // The world still holds this controller, so its id is queued for the next Sync. MarkPending
    // gets the same id twice because for a controller it serves both as collider id and as body
    // key.
    if (cc != nullptr && cc->controller_) {
        s->deadControllers.push_back(cc->controller_);
        cc->controller_ = {};
        MarkPending(*s, cc->Id(), cc->Id());
    }
    // Followers of a controller and bodies holding this collider are rebuilt without it.
    for (BodyRec& rec : s->bodies) {
        // The record keeps raw pointers that may soon dangle, so it is flagged here. The ids in it
        // stay good for the comparison with the new grouping.
        if (rec.controller == &collider ||
            std::find(rec.colliders.begin(), rec.colliders.end(), &collider) != rec.colliders.end())
            rec.stale = true;
    }
}

void PhysicsSystem::Register(Rigidbody& body) {
    Join(body, &PhysicsScene::rigidbodies, &body);
}

// The colliders stay registered. At the next Sync FindOwner gives them their next owner further
// up, or makes each a static body of its own.
void PhysicsSystem::Unregister(Rigidbody& body) {
    body.body_ = {};
    PhysicsScene* s = Leave(body, &PhysicsScene::rigidbodies, &body);
    if (s == nullptr) return;
    for (BodyRec& rec : s->bodies)
        if (rec.rigidbody == &body) rec.stale = true;
}

void PhysicsSystem::Register(FixedJoint& joint) {
    Join(joint, &PhysicsScene::joints, &joint);
}

void PhysicsSystem::Unregister(FixedJoint& joint) {
    Leave(joint, &PhysicsScene::joints, &joint);
}

void PhysicsSystem::MarkChanged(PhysicsScene* scene) {
    if (scene != nullptr) scene->dirty = true;
}

// Brings the world up to date before handing it out, so a caller that has just marked a change
// sees it applied. Null when the scene or its world does not exist.
PhysicsWorld* PhysicsSystem::Prepare(PhysicsScene* scene) {
    if (scene == nullptr || !scene->world) return nullptr;
    Sync(*scene);
    return scene->world.get();
}

// Hands out the world without syncing, so changes still waiting for a Sync are not in it.
PhysicsWorld* PhysicsSystem::WorldOf(PhysicsScene* scene) {
    return scene != nullptr ? scene->world.get() : nullptr;
}

// Null without an engine, an active scene or any registered component; DebugShapes turns that into
// an empty list.
PhysicsWorld* PhysicsSystem::ActiveWorld() {
    Engine* engine = Engine::CurrentOrNull();
    Scene* active = engine != nullptr ? engine->ActiveScene() : nullptr;
    PhysicsScene* s = active != nullptr ? Find(*active) : nullptr;
    if (s == nullptr || s->Empty()) return nullptr;
    return Prepare(s);
}

Collider* PhysicsSystem::ColliderOf(const ColliderRef& ref) {
    return ResolveCollider(ColliderIdOf(ref));
}

// Drops what is remembered by id for the owner: every ignored pair it is half of, and the note
// that its joint was already logged.
void PhysicsSystem::OnOwnerDestroyed(OwnerId id) {
    if (!ignored_.empty())
        std::erase_if(ignored_, [&](const auto& p) { return p.first == id || p.second == id; });
    warnedJoints_.erase(id);
}

// ---- Ignoring ------------------------------------------------------------------------------------------

void PhysicsSystem::SetIgnore(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    auto key = Ordered(a.Id(), b.Id());
    // Both branches answer whether the setting really changed: insert reports a new entry, erase
    // the number removed. Repeating the same call therefore sends nothing to the world.
    const bool changed = ignore ? ignored_.insert(key).second : ignored_.erase(key) != 0;
    // The second entry is null when both colliders share a scene, so that scene is handled once.
    PhysicsScene* scenes[] = {a.scene_, b.scene_ != a.scene_ ? b.scene_ : nullptr};
    for (PhysicsScene* s : scenes) {
        if (s == nullptr || !s->world) continue;
        // A pending rebuild applies every pair anyway; otherwise only this one can have changed.
        const bool rebuilt = s->dirty;
        // The dirty flag had to be read before this call, because Sync clears it.
        Sync(*s);
        if (changed && !rebuilt) SyncIgnore(*s, a, b);
    }
}

// Answers for exactly these two colliders. If A1 ignores B1, the bodies pass through each other as
// a whole, yet asking about A2 and B1 gives false.
bool PhysicsSystem::IsIgnored(const Collider& a, const Collider& b) const {
    return ignored_.count(Ordered(a.Id(), b.Id())) != 0;
}

namespace {

// Picks the world call that fits the kinds; the body comes first in the mixed one. Two controllers
// must not be passed in, and both callers filter such pairs out beforehand.
void ApplyIgnore(PhysicsWorld& w, const std::pair<Handle, Handle>& p, bool ignore) {
    const Handle& x = p.first;
    const Handle& y = p.second;
    if (x.controller) {
        w.IgnorePair(BodyId{y.index, y.generation}, ControllerId{x.index, x.generation}, ignore);
    } else if (y.controller) {
        w.IgnorePair(BodyId{x.index, x.generation}, ControllerId{y.index, y.generation}, ignore);
    } else {
        w.IgnorePair(BodyId{x.index, x.generation}, BodyId{y.index, y.generation}, ignore);
    }
}

// The world object a collider stands in, with the colliders that share it and the body record that
// carries them (null for a controller); nothing while it has none in that scene's world.
struct IgnoreSide {
    Handle handle;
    const BodyRec* rec = nullptr;
    // Stored in the struct so that SyncIgnore can form a one-element span over it; the span is
    // good only as long as this object lives.
    OwnerId controllerId = 0;
};

}  // namespace

// Updates the one body pair that these two colliders belong to. The records must be current, so
// SetIgnore runs Sync first.
void PhysicsSystem::SyncIgnore(PhysicsScene& s, const Collider& a, const Collider& b) {
    auto sideOf = [&s](const Collider& c) -> std::optional<IgnoreSide> {
        if (const auto* cc = dynamic_cast<const CharacterController*>(&c)) {
            if (cc->scene_ == &s && cc->controller_)
                return IgnoreSide{HandleOf(cc->controller_), nullptr, cc->Id()};
        }
        // A controller that has no world object yet falls through to here, matches no body, and so
        // counts as not in this world.
        for (const BodyRec& rec : s.bodies)
            if (std::find(rec.colliderIds.begin(), rec.colliderIds.end(), c.Id()) != rec.colliderIds.end())
                return IgnoreSide{HandleOf(rec.id), &rec, 0};
        return std::nullopt;
    };
    std::optional<IgnoreSide> x = sideOf(a);
    std::optional<IgnoreSide> y = sideOf(b);
    // Two colliders of the same body share one handle; there is no pair to ignore.
    if (!x || !y || x->handle == y->handle) return;
    if (x->handle.controller && y->handle.controller) return;  // controllers never touch each other
    // The pair stays ignored while any collider of one side ignores any of the other, and always for
    // a collider riding on the controller it is paired with.
    auto ids = [](const IgnoreSide& side) {
        return side.rec != nullptr ? std::span<const OwnerId>(side.rec->colliderIds)
                                   : std::span<const OwnerId>(&side.controllerId, 1);
    };
    auto rides = [](const IgnoreSide& body, const IgnoreSide& other) {
        return body.rec != nullptr && body.rec->kind == BodyRec::Kind::Follower &&
               body.rec->controller != nullptr && body.rec->controller->controller_ &&
               other.handle == HandleOf(body.rec->controller->controller_);
    };
    bool wanted = rides(*x, *y) || rides(*y, *x);
    // Lifting one setting must not free the bodies while another holds. If body A has colliders 1
    // and 2, body B has 3, and both (1, 3) and (2, 3) are ignored, removing (1, 3) still finds (2,
    // 3) and the pair stays ignored.
    for (OwnerId i : ids(*x))
        for (OwnerId j : ids(*y)) wanted = wanted || ignored_.count(Ordered(i, j)) != 0;
    auto pair = Ordered(x->handle, y->handle);
    const bool applied = s.appliedIgnores.count(pair) != 0;
    if (wanted == applied) return;
    ApplyIgnore(*s.world, pair, wanted);
    if (wanted)
        s.appliedIgnores.insert(pair);
    else
        s.appliedIgnores.erase(pair);
}

// Works out every ignored pair from scratch after a rebuild. Several collider pairs may fall on
// one body pair, and the set merges them.
void PhysicsSystem::SyncIgnores(PhysicsScene& s) {
    PhysicsWorld& w = *s.world;
    std::map<OwnerId, Handle> handles;
    for (const BodyRec& rec : s.bodies)
        for (OwnerId id : rec.colliderIds) handles[id] = HandleOf(rec.id);
    for (CharacterController* cc : s.controllers)
        if (cc->controller_) handles[cc->Id()] = HandleOf(cc->controller_);

    std::set<std::pair<Handle, Handle>> wanted;
    for (const auto& [x, y] : ignored_) {
        auto hx = handles.find(x), hy = handles.find(y);
        // A pair with one side not in this world is skipped but stays in ignored_, so it takes
        // effect at a later Sync once both are present.
        if (hx == handles.end() || hy == handles.end() || hx->second == hy->second) continue;
        if (hx->second.controller && hy->second.controller) continue;  // controllers never touch each other
        wanted.insert(Ordered(hx->second, hy->second));
    }
    // The colliders riding on a controller never touch the controller itself.
    for (const BodyRec& rec : s.bodies)
        if (rec.kind == BodyRec::Kind::Follower && rec.controller != nullptr && rec.controller->controller_)
            wanted.insert(Ordered(HandleOf(rec.id), HandleOf(rec.controller->controller_)));

    // Only the differences are sent. A rebuilt body has a new handle, so its pairs look new here
    // and are applied again.
    for (const auto& p : s.appliedIgnores)
        if (!wanted.count(p)) ApplyIgnore(w, p, false);
    for (const auto& p : wanted)
        if (!s.appliedIgnores.count(p)) ApplyIgnore(w, p, true);
    s.appliedIgnores = std::move(wanted);
}

// ---- Building the world from the components --------------------------------------------------------------

void PhysicsSystem::MarkPending(PhysicsScene& s, OwnerId colliderId, OwnerId bodyKey) {
    // Ended contacts are not reported at once, because a rebuilt body often touches the same
    // things again in the next step. The pair is stamped with the current step count, and
    // try_emplace keeps the earliest stamp if it is marked repeatedly. Trigger pairs are found by
    // collider id, collisions by body key.
    for (const auto& key : s.inside)
        if (key.first == colliderId || key.second == colliderId) s.pendingInside.try_emplace(key, s.steps);
    for (const auto& key : s.touching)
        if (key.first == bodyKey || key.second == bodyKey) s.pendingTouching.try_emplace(key, s.steps);
}

void PhysicsSystem::Detect(PhysicsScene& s) {
    // Objects handed to another scene (kept across scene changes) move to that scene's world.
    std::vector<Component*> moved;
    // Collected first and moved afterwards, because Unregister erases from the very lists being
    // walked.
    for (Collider* c : s.colliders)
        if (&c->gameObject().scene() != s.scene) moved.push_back(c);
    for (CharacterController* c : s.controllers)
        if (&c->gameObject().scene() != s.scene) moved.push_back(c);
    for (Rigidbody* r : s.rigidbodies)
        if (&r->gameObject().scene() != s.scene) moved.push_back(r);
    for (FixedJoint* j : s.joints)
        if (&j->gameObject().scene() != s.scene) moved.push_back(j);
    for (Component* c : moved) {
        // Also covers controllers, which are colliders. Unregister takes the part out of this
        // scene's lists, and Register then looks up the scene its object is in now.
        if (auto* col = dynamic_cast<Collider*>(c)) {
            Unregister(*col);
            Register(*col);
        } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
            Unregister(*rb);
            Register(*rb);
        } else if (auto* joint = dynamic_cast<FixedJoint*>(c)) {
            Unregister(*joint);
            Register(*joint);
        }
    }
    // Besides saving the scan, this keeps it off stale records, whose pointers may no longer be
    // valid: unregistering sets the dirty flag along with the stale mark.
    if (s.dirty) return;
    // Destroyed parts leave at once (their OnDisable comes only at the end of the frame); a rescaled
    // node reshapes its colliders.
    for (const BodyRec& rec : s.bodies) {
        if (rec.stale) return void(s.dirty = true);
        if (rec.rigidbody != nullptr && !rec.rigidbody->IsAlive()) return void(s.dirty = true);
        for (std::size_t i = 0; i < rec.colliders.size(); ++i) {
            // The scale is compared exactly with the one stored at build time, so even a tiny
            // change leads to a Sync. CanKeep then decides with its tolerance whether the body
            // really needs rebuilding.
            if (!rec.colliders[i]->IsAlive() || rec.colliders[i]->transform().LossyScale() != rec.scales[i])
                return void(s.dirty = true);
        }
    }
    for (const CharacterController* cc : s.controllers)
        if (!cc->IsAlive()) return void(s.dirty = true);
    for (const FixedJoint* j : s.joints)
        if (!j->IsAlive() || j->broken_) return void(s.dirty = true);
}

// Makes the world match the components and does nothing unless something was marked. It first
// groups the live colliders as they should be, then matches each group with the body built for the
// same owner.
void PhysicsSystem::Sync(PhysicsScene& s) {
    if (!s.dirty) return;
    // Cleared before the work, so a change marked while it runs is kept for the next Sync.
    s.dirty = false;
    SyncControllers(s);
    std::vector<BodyRec> wanted = GroupColliders(s);
    std::vector<bool> claimed(s.bodies.size(), false);
    for (BodyRec& rec : wanted) {
        // Points into s.bodies, so that list must stay untouched until the new one is moved in
        // below.
        const BodyRec* old = ClaimBuiltBody(s, rec, claimed);
        if (old != nullptr && CanKeep(*s.world, *old, rec))
            KeepBody(*s.world, rec, *old);
        else
            RebuildBody(s, rec, old);
        for (Collider* c : rec.colliders) c->body_ = rec.id;
        if (rec.rigidbody != nullptr) rec.rigidbody->body_ = rec.id;
    }
    // Has to come before s.bodies is replaced, since the claimed flags are indexed by the old
    // list.
    DestroyUnclaimed(s, claimed);
    // Parents are written back before their children, so a child's world pose is set last.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const BodyRec& a, const BodyRec& b) { return a.depth < b.depth; });
    s.bodies = std::move(wanted);

    // Pieces and ignored pairs refer to bodies by id, so both wait until every body has its final
    // one.
    SyncPieces(s);
    SyncIgnores(s);
}

void PhysicsSystem::SyncControllers(PhysicsScene& s) {
    // Destroyed controllers leave, new ones join.
    PhysicsWorld& w = *s.world;
    for (ControllerId id : s.deadControllers) w.DestroyController(id);
    s.deadControllers.clear();
    for (CharacterController* cc : s.controllers) {
        // Destroyed this frame but not yet unregistered. Clearing controller_ keeps the later
        // Unregister from queueing the same world controller a second time.
        if (!cc->IsAlive()) {
            if (cc->controller_) {
                w.DestroyController(cc->controller_);
                cc->controller_ = {};
                MarkPending(s, cc->Id(), cc->Id());
            }
            continue;
        }
        if (!cc->controller_) {
            cc->controller_ = w.CreateController(cc->Describe());
            // Remembers the starting position, so Push does not take it for a move and teleport
            // the new controller.
            cc->nodePosition_ = cc->transform().Position();
        }
    }
}

std::vector<BodyRec> PhysicsSystem::GroupColliders(PhysicsScene& s) {
    // The live colliders grouped by what they move with, in registration order.
    std::vector<BodyRec> wanted;
    std::map<OwnerId, std::size_t> byKey;
    for (Collider* c : s.colliders) {
        c->body_ = {};
        if (!c->IsAlive()) continue;
        // Ownership is looked up afresh for each collider, so a Rigidbody enabled, disabled or
        // moved to another parent changes the grouping without further bookkeeping.
        Owner owner = FindOwner(c->transform());
        BodyRec rec;
        if (owner.rigidbody != nullptr) {
            rec.kind = BodyRec::Kind::Rigid;
            rec.key = owner.rigidbody->Id();
        } else if (owner.controller != nullptr) {
            rec.kind = BodyRec::Kind::Follower;
            rec.key = owner.controller->Id() | kFollowerBit;
        } else {
            rec.kind = BodyRec::Kind::Static;
            rec.key = c->Id();
            owner.node = &c->transform();
        }
        // wanted.size() is the index the new record gets if the key is fresh, because it is
        // appended right below. For a known key the stored index comes back and this rec is
        // dropped.
        auto [it, fresh] = byKey.try_emplace(rec.key, wanted.size());
        if (fresh) {
            rec.rigidbody = owner.rigidbody;
            rec.controller = owner.controller;
            rec.node = owner.node;
            wanted.push_back(std::move(rec));
        }
        BodyRec& into = wanted[it->second];
        ShapeDesc shape;
        // May leave a record with no collider at all, which is why empty ones are erased after the
        // loop; byKey's indices are not used past that point.
        if (!c->BuildShape(shape, *into.node)) continue;
        shape.userData = c->Id();
        into.colliders.push_back(c);
        into.colliderIds.push_back(c->Id());
        into.shapes.push_back(shape);
        into.scales.push_back(c->transform().LossyScale());
    }
    std::erase_if(wanted, [](const BodyRec& rec) { return rec.colliders.empty(); });
    for (Rigidbody* rb : s.rigidbodies) rb->body_ = {};
    for (BodyRec& rec : wanted) {
        // A body has a single layer and takes it from its first registered collider. front() is
        // valid because the empty records are gone.
        rec.layer = rec.colliders.front()->gameObject().Layer();
        rec.depth = DepthOf(*rec.node);
        rec.continuous = rec.rigidbody != nullptr && rec.rigidbody->continuous_;
    }
    return wanted;
}

const BodyRec* PhysicsSystem::ClaimBuiltBody(PhysicsScene& s, const BodyRec& rec,
                                             std::vector<bool>& claimed) {
    // The body built for the same owner last time, if no earlier group took it.
    for (std::size_t i = 0; i < s.bodies.size(); ++i) {
        // Marking the body as claimed keeps DestroyUnclaimed from destroying it later, whether it
        // is kept or replaced.
        if (!claimed[i] && s.bodies[i].key == rec.key && s.bodies[i].kind == rec.kind) {
            claimed[i] = true;
            return &s.bodies[i];
        }
    }
    return nullptr;
}

bool PhysicsSystem::CanKeep(const PhysicsWorld& w, const BodyRec& old, const BodyRec& rec) {
    // The ids must match in order, not just as a set. Equal id lists also guarantee equally many
    // shapes, since both are filled side by side, and std::equal needs that because it is given no
    // end for the second range.
    return w.IsValid(old.id) && old.colliderIds == rec.colliderIds && old.continuous == rec.continuous &&
           std::equal(old.shapes.begin(), old.shapes.end(), rec.shapes.begin(), SameShape);
}

void PhysicsSystem::KeepBody(PhysicsWorld& w, BodyRec& rec, const BodyRec& old) {
    // The old poses are carried over instead of read anew. If the game moved the node since the
    // last step, Push must still see the difference.
    rec.id = old.id;
    rec.nodePosition = old.nodePosition;
    rec.nodeRotation = old.nodeRotation;
    rec.bodyPosition = old.bodyPosition;
    rec.bodyRotation = old.bodyRotation;
    if (rec.layer != old.layer) w.SetLayer(rec.id, rec.layer);
    if (rec.rigidbody != nullptr) {
        // Settings changed while the body was out (disabled) catch up now.
        const Rigidbody& rb = *rec.rigidbody;
        if (w.IsKinematic(rec.id) != rb.isKinematic_) w.SetKinematic(rec.id, rb.isKinematic_);
        if (w.GetMass(rec.id) != rb.mass_) w.SetMass(rec.id, rb.mass_);
        if (w.GetUseGravity(rec.id) != rb.useGravity_) w.SetUseGravity(rec.id, rb.useGravity_);
        w.SetDamping(rec.id, rb.drag_, rb.angularDrag_);
    }
}

void PhysicsSystem::RebuildBody(PhysicsScene& s, BodyRec& rec, const BodyRec* old) {
    // A new body in place of the old one (if any), carrying a dynamic body's velocities across.
    PhysicsWorld& w = *s.world;
    BodyDesc d;
    if (rec.rigidbody != nullptr) {
        d = rec.rigidbody->Describe();
    } else {
        d.type = rec.kind == BodyRec::Kind::Follower ? BodyDesc::Type::Kinematic : BodyDesc::Type::Static;
    }
    // The new body starts where the node stands now, so a move made since the last step is already
    // included.
    d.position = rec.node->Position();
    d.rotation = rec.node->Rotation();
    d.shapes = rec.shapes;
    d.layer = std::clamp(rec.layer, 0, 31);
    d.userData = rec.key;
    if (old != nullptr && w.IsValid(old->id)) {
        // Must be read before the old body is destroyed below. The old body's velocities replace
        // those from Describe(), so adding a collider in mid-flight does not stop a dynamic body.
        if (rec.kind == BodyRec::Kind::Rigid && d.type == BodyDesc::Type::Dynamic) {
            d.linearVelocity = w.GetLinearVelocity(old->id);
            d.angularVelocity = w.GetAngularVelocity(old->id);
        }
        // The new body may go on touching what the old one touched. Marking the pairs lets the
        // next step confirm them without a second enter hook.
        for (OwnerId id : old->colliderIds) MarkPending(s, id, old->key);
        w.DestroyBody(old->id);
    }
    rec.id = w.CreateBody(d);
    if (rec.rigidbody != nullptr) {
        rec.rigidbody->velocity_ = glm::vec3(0.0f);
        rec.rigidbody->angularVelocity_ = glm::vec3(0.0f);
    }
    // Storing the pose just used leaves Push nothing to do. The body pose is read back from the
    // world, since that is what WriteBack will compare with.
    rec.nodePosition = d.position;
    rec.nodeRotation = d.rotation;
    rec.bodyPosition = w.GetPosition(rec.id);
    rec.bodyRotation = w.GetRotation(rec.id);
}

void PhysicsSystem::DestroyUnclaimed(PhysicsScene& s, const std::vector<bool>& claimed) {
    // Bodies whose owner no longer has colliders in the world.
    for (std::size_t i = 0; i < s.bodies.size(); ++i) {
        if (claimed[i]) continue;
        BodyRec& old = s.bodies[i];
        for (OwnerId id : old.colliderIds) MarkPending(s, id, old.key);
        s.world->DestroyBody(old.id);
    }
}

// Finds the groups of bodies linked by joints, directly or through others, with a union-find over
// body indices, then matches them with the existing pieces.
void PhysicsSystem::SyncPieces(PhysicsScene& s) {
    PhysicsWorld& w = *s.world;
    const std::size_t n = s.bodies.size();
    std::vector<std::size_t> root(n);
    std::iota(root.begin(), root.end(), std::size_t{0});
    // Follows the links to the group's representative and shortens the path on the way, so later
    // lookups take fewer steps.
    auto find = [&](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    auto indexOf = [&](const Rigidbody* rb) -> std::size_t {
        for (std::size_t i = 0; i < n; ++i)
            if (s.bodies[i].kind == BodyRec::Kind::Rigid && s.bodies[i].rigidbody == rb) return i;
        return n;
    };
    for (FixedJoint* joint : s.joints) {
        if (!joint->IsAlive() || joint->broken_) continue;
        Rigidbody* a = joint->GetComponent<Rigidbody>();
        Rigidbody* b = joint->connectedBody_.Get();
        if (a == nullptr || b == nullptr || a == b) {
            // insert succeeds only the first time for an id, so a joint is logged once although
            // this runs at each Sync of a changed scene.
            if (warnedJoints_.insert(joint->Id()).second)
                Debug::LogError("FixedJoint on '" + joint->gameObject().Name() +
                                "' holds nothing: it needs a " +
                                (a == nullptr ? "Rigidbody on its own object" : "connected body") +
                                " (other than its own)");
            continue;
        }
        std::size_t ia = indexOf(a), ib = indexOf(b);
        if (ia == n || ib == n) continue;  // a body without colliders or not active
        // Joins the two groups. With joints 0-1 and 1-2, root[0] becomes 1 and root[1] becomes 2,
        // so find gives 2 for all three bodies and size[2] is 3.
        root[find(ia)] = find(ib);
    }
    std::vector<int> size(n, 0);
    for (std::size_t i = 0; i < n; ++i) ++size[find(i)];
    std::vector<std::vector<BodyId>> groups;
    std::map<std::size_t, std::size_t> groupOf;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = find(i);
        // A body on its own needs no piece.
        if (size[r] < 2) continue;
        auto [it, fresh] = groupOf.try_emplace(r, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(s.bodies[i].id);
    }
    std::vector<PieceRec> next;
    std::vector<bool> made(groups.size(), false);
    for (PieceRec& piece : s.pieces) {
        auto same = std::find(groups.begin(), groups.end(), piece.members);
        // A piece whose members are unchanged is kept as it is. A rebuilt member has a new id, so
        // its old piece matches no group and is broken up.
        if (same != groups.end() && w.IsValid(piece.id) &&
            !made[static_cast<std::size_t>(same - groups.begin())]) {
            made[static_cast<std::size_t>(same - groups.begin())] = true;
            next.push_back(std::move(piece));
        } else if (w.IsValid(piece.id)) {
            w.BreakPiece(piece.id);
        }
    }
    // Runs after the outdated pieces were broken, so a body leaves its old piece before it is put
    // into a new one.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (made[g]) continue;
        PieceRec piece{groups[g], w.CreatePiece(groups[g])};
        // A piece the world did not create is not recorded, so the next Sync tries again.
        if (piece.id) next.push_back(std::move(piece));
    }
    s.pieces = std::move(next);
}

// ---- The step
// ----------------------------------------------------------------------------------------------

void PhysicsSystem::Push(PhysicsScene& s) {
    PhysicsWorld& w = *s.world;
    for (BodyRec& rec : s.bodies) {
        // Layers are compared at every step because changing one on an object does not mark the
        // scene dirty here. An index outside 0 to 31 is passed over and the last good layer stays.
        const int layer = rec.colliders.front()->gameObject().Layer();
        if (layer != rec.layer && layer >= 0 && layer < 32) {
            w.SetLayer(rec.id, layer);
            rec.layer = layer;
        }
        const glm::vec3 p = rec.node->Position();
        const glm::quat q = rec.node->Rotation();
        // Both sides came from the same node, so an exact comparison is right: a node nobody
        // touched gives the same floats.
        if (p == rec.nodePosition && q == rec.nodeRotation) continue;
        // The game moved the node: kinematic things travel there (pushing what is in the way), the rest
        // are placed there.
        const bool kinematic = rec.kind == BodyRec::Kind::Follower ||
                               (rec.kind == BodyRec::Kind::Rigid && rec.rigidbody->isKinematic_);
        if (kinematic) {
            w.MovePosition(rec.id, p);
            w.MoveRotation(rec.id, q);
        } else {
            w.SetPose(rec.id, p, q);
        }
        rec.nodePosition = p;
        rec.nodeRotation = q;
    }
    for (CharacterController* cc : s.controllers) {
        if (!cc->controller_) continue;
        const glm::vec3 p = cc->transform().Position();
        // Controllers are placed at the new position directly, not swept there. The position is
        // remembered so that the same move is not applied again at the next step.
        if (p != cc->nodePosition_) {
            w.Teleport(cc->controller_, p);
            cc->nodePosition_ = p;
        }
        if (cc->gameObject().Layer() != w.GetSettings(cc->controller_).layer) cc->SettingsChanged();
    }
}

void PhysicsSystem::WriteBack(PhysicsScene& s) {
    PhysicsWorld& w = *s.world;
    for (BodyRec& rec : s.bodies) {
        // Static and follower bodies take their pose from the node alone; writing theirs back
        // would fight with the game or the controller.
        if (rec.kind != BodyRec::Kind::Rigid) continue;
        const glm::vec3 p = w.GetPosition(rec.id);
        const glm::quat q = w.GetRotation(rec.id);
        // A body that did not move leaves its node alone, so a resting body costs no transform
        // update.
        if (p == rec.bodyPosition && q == rec.bodyRotation) continue;
        rec.bodyPosition = p;
        rec.bodyRotation = q;
        rec.node->SetPositionAndRotation(p, q);
        // Read back through the node instead of copied from p and q: the round trip through the
        // parents may change the last digits, and Push would otherwise see a move in the next
        // step.
        rec.nodePosition = rec.node->Position();
        rec.nodeRotation = rec.node->Rotation();
    }
}

void PhysicsSystem::OnPhysicsStep(const FrameTime& time) {
    // Records are removed only here, before the loop below takes indices, and never while one is
    // dispatching.
    std::erase_if(scenes_,
                  [](const auto& s) { return s->dispatching == 0 && (s->scene == nullptr || s->Empty()); });
    // Walks by index because Detect or a hook may register something in a new scene and so grow
    // the vector, which would break iterators.
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        PhysicsScene& s = *scenes_[i];
        // Checked again after the pruning, since an earlier scene's hooks in this same loop may
        // have emptied or orphaned this one.
        if (s.scene == nullptr || s.Empty()) continue;
        Detect(s);
        Sync(s);
        Push(s);
        // Counted before the step, so anything marked pending earlier has a smaller stamp when
        // Dispatch compares.
        ++s.steps;
        s.world->Step(time.deltaTime);
        WriteBack(s);
        Dispatch(s);
    }
}

// ---- Notifications
// -------------------------------------------------------------------------------------------

void PhysicsSystem::Dispatch(PhysicsScene& s) {
    // Turns world events into hooks. The sets inside and touching hold what the game was already
    // told, so a repeated event causes no second call.
    std::vector<ContactEvent> events = s.world->TakeEvents();
    ++s.dispatching;
    for (const ContactEvent& e : events) {
        switch (e.type) {
            case ContactEvent::Type::TriggerEnter: {
                const auto key = std::make_pair(ColliderIdOf(e.a), ColliderIdOf(e.b));
                s.pendingInside.erase(key);
                // After a rebuild the world reports the touch as new, but the pair is still in the
                // set: the pending end is cancelled above and the game hears nothing.
                if (s.inside.insert(key).second) DeliverTrigger(key, true);
                break;
            }
            case ContactEvent::Type::TriggerExit: {
                const auto key = std::make_pair(ColliderIdOf(e.a), ColliderIdOf(e.b));
                s.pendingInside.erase(key);
                if (s.inside.erase(key) != 0) DeliverTrigger(key, false);
                break;
            }
            case ContactEvent::Type::CollisionEnter: {
                // Keyed by body, not by collider, so two bodies that meet with several shapes
                // count as one collision.
                const auto key = Ordered(e.a.bodyUserData, e.b.bodyUserData);
                s.pendingTouching.erase(key);
                if (s.touching.insert(key).second) DeliverCollision(s, e);
                break;
            }
            case ContactEvent::Type::CollisionExit: {
                const auto key = Ordered(e.a.bodyUserData, e.b.bodyUserData);
                s.pendingTouching.erase(key);
                s.touching.erase(key);
                break;
            }
        }
    }
    // Pairs whose collider left the world before this step and did not touch again in it.
    std::vector<std::pair<OwnerId, OwnerId>> ended;
    for (auto it = s.pendingInside.begin(); it != s.pendingInside.end();) {
        // A pair marked at count 7 is checked after the next step at count 8 and ends, unless an
        // enter event removed it above. One marked by a hook during this dispatch carries 8 itself
        // and waits for the next step.
        if (it->second < s.steps) {
            if (s.inside.erase(it->first) != 0) ended.push_back(it->first);
            it = s.pendingInside.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = s.pendingTouching.begin(); it != s.pendingTouching.end();) {
        if (it->second < s.steps) {
            s.touching.erase(it->first);
            it = s.pendingTouching.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& key : ended) DeliverTrigger(key, false);
    --s.dispatching;
}

// Tells the first collider's side, then the second's, each with the other as argument.
void PhysicsSystem::DeliverTrigger(std::pair<OwnerId, OwnerId> key, bool enter) {
    const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
    for (int side = 0; side < 2; ++side) {
        // Looked up anew for each side, because the first side's hooks may have destroyed either
        // collider; if one is gone, the second side is not called.
        Collider* self = ResolveCollider(side == 0 ? key.first : key.second);
        Collider* other = ResolveCollider(side == 0 ? key.second : key.first);
        if (self == nullptr || other == nullptr) return;
        const OwnerId otherId = other->Id();
        Send(Receivers(*self), hook, [&](Component& c) {
            // Checked before each single receiver too, since an earlier one may have destroyed the
            // other collider.
            Collider* o = ResolveCollider(otherId);
            if (o == nullptr) return;
            if (enter)
                c.OnTriggerEnter(*o);
            else
                c.OnTriggerExit(*o);
        });
    }
}

void PhysicsSystem::DeliverCollision(PhysicsScene& s, const ContactEvent& e) {
    PhysicsWorld& w = *s.world;
    // A contact names its shape by index, and that shape's user data leads to the collider. A
    // controller has no shapes, and a lookup may fail once hooks have destroyed something; both
    // cases use the pair's main collider.
    auto shapeCollider = [&](const ColliderRef& ref, int shape, Collider* fallback) -> Collider* {
        if (ref.controller) return fallback;
        Collider* c = ResolveCollider(w.GetShapeUserData(ref.body, shape));
        return c != nullptr ? c : fallback;
    };
    for (int side = 0; side < 2; ++side) {
        const ColliderRef& selfRef = side == 0 ? e.a : e.b;
        const ColliderRef& otherRef = side == 0 ? e.b : e.a;
        Collider* self = ColliderOf(selfRef);
        Collider* other = ColliderOf(otherRef);
        if (self == nullptr || other == nullptr) return;
        Collision c;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = &other->gameObject();
        c.transform = &other->transform();
        // The event is told from side a, so everything with a direction flips for b. If a came
        // down at (0, -5, 0) relative to b, b is told (0, 5, 0), and the contact normals turn the
        // same way.
        c.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        c.contacts.reserve(e.contacts.size());
        for (const ContactPoint& p : e.contacts) {
            Collision::ContactPoint cp;
            cp.point = p.point;
            cp.normal = side == 0 ? p.normal : -p.normal;
            cp.separation = p.separation;
            // The shape indices swap along with the sides, so thisCollider is the receiver's own
            // on both passes.
            cp.thisCollider = shapeCollider(selfRef, side == 0 ? p.shapeA : p.shapeB, self);
            cp.otherCollider = shapeCollider(otherRef, side == 0 ? p.shapeB : p.shapeA, other);
            c.contacts.push_back(cp);
        }
        const OwnerId otherId = other->Id();
        Send(Receivers(*self), "OnCollisionEnter", [&](Component& receiver) {
            if (ResolveCollider(otherId) == nullptr) return;  // destroyed by an earlier receiver
            receiver.OnCollisionEnter(c);
        });
    }
}

}  // namespace eng
