#pragma once
// The bridge between scene objects and physics worlds: each loaded scene with colliders gets its own
// fresh PhysicsWorld, built lazily from its Rigidbody, collider, CharacterController and FixedJoint
// components. Once per fixed step it pushes what the game moved, steps the world, writes the bodies'
// poses back to their nodes and then hands the step's contacts to the components of both sides.
//
// Contact rules the game can rely on:
// - OnCollisionEnter and OnTriggerEnter/Exit arrive after the step, never inside it, and go to the
//   active, enabled components of the collider's object and, when it differs, of its body's object.
// - Nothing is sent to or about a destroyed object: an event whose either side is destroyed (also by an
//   earlier hook of the same batch) is dropped.
// - A collider that leaves the world while inside a trigger (disabled, deactivated, its body removed)
//   but is not destroyed gets OnTriggerExit on both sides after the next step. A destroyed one gets none.
// - Rebuilding a body (a collider added, resized, rescaled or switched to trigger) is invisible: pairs
//   that still touch afterwards report no second enter.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Scene;
class Collider;
class Rigidbody;
class CharacterController;
class FixedJoint;
class PhysicsWorld;
struct PhysicsScene;  // one scene's world and its bookkeeping (PhysicsSystem.cpp)
struct BodyRec;       // one built world body and the components it stands for (PhysicsSystem.cpp)

// The physics engine system (priority 300). Make one per run, before the Engine, and add it to the
// engine; components find it through Current().
class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system components register with: the most recently made one still alive.
    static PhysicsSystem* Current();

    int Priority() const override { return static_cast<int>(SystemPriority::Physics); }
    void OnPhysicsStep(const FrameTime& time) override;
    void OnOwnerDestroyed(OwnerId id) override;

    // Gravity of every world, now and later, units/s^2, default (0, -9.81, 0).
    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const { return gravity_; }
    // Whether layers a and b collide (symmetric; every pair does by default). Worlds read the matrix
    // when they are made, so set it up before the scene loads.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // Every enabled collider of the active scene as a world-space wire shape, for the debug overlay.
    std::vector<DebugShape> DebugShapes();

    // Inspection: the number of the world serving `scene` (a new number for every fresh world, 0 while
    // it has none) and how many bodies it holds.
    int WorldSerial(const Scene& scene) const;
    int BodyCount(const Scene& scene);

    // ---- Component use ---------------------------------------------------------------------------------
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(FixedJoint& joint);
    void Unregister(FixedJoint& joint);
    // Something that shapes the scene's bodies changed; rebuilt before the next step or query.
    void MarkChanged(PhysicsScene* scene);
    // The scene's world with every pending change applied.
    PhysicsWorld* Prepare(PhysicsScene* scene);
    // The scene's world as it stands (pending changes not applied yet).
    static PhysicsWorld* WorldOf(PhysicsScene* scene);
    // The active scene's world, prepared; null when it has none.
    PhysicsWorld* ActiveWorld();
    // The live collider a contact or hit names, or null.
    static Collider* ColliderOf(const ColliderRef& ref);
    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

private:
    PhysicsScene& SceneFor(Scene& scene);
    PhysicsScene* Find(const Scene& scene) const;
    // How every part joins and leaves its scene's physics: it learns (or forgets) this system and the
    // scene, it goes on (or off) one of the scene's lists, and the scene is rebuilt before its next
    // step. Leave returns the scene it left (null when it had none).
    template <class Part, class Listed>
    void Join(Part& part, std::vector<Listed*> PhysicsScene::*list, Listed* entry);
    template <class Part, class Listed>
    PhysicsScene* Leave(Part& part, std::vector<Listed*> PhysicsScene::*list, Listed* entry);
    std::unique_ptr<PhysicsWorld> MakeWorld() const;
    void Reset(PhysicsScene& s);
    void Detect(PhysicsScene& s);
    void Sync(PhysicsScene& s);
    // The steps of Sync.
    void SyncControllers(PhysicsScene& s);
    std::vector<BodyRec> GroupColliders(PhysicsScene& s);
    static const BodyRec* ClaimBuiltBody(PhysicsScene& s, const BodyRec& rec, std::vector<bool>& claimed);
    static bool CanKeep(const PhysicsWorld& w, const BodyRec& old, const BodyRec& rec);
    void KeepBody(PhysicsWorld& w, BodyRec& rec, const BodyRec& old);
    void RebuildBody(PhysicsScene& s, BodyRec& rec, const BodyRec* old);
    void DestroyUnclaimed(PhysicsScene& s, const std::vector<bool>& claimed);
    void SyncPieces(PhysicsScene& s);
    void SyncIgnores(PhysicsScene& s);
    void SyncIgnore(PhysicsScene& s, const Collider& a, const Collider& b);  // the one pair a and b make
    void Push(PhysicsScene& s);
    void WriteBack(PhysicsScene& s);
    void Dispatch(PhysicsScene& s);
    void DeliverTrigger(std::pair<OwnerId, OwnerId> key, bool enter);
    void DeliverCollision(PhysicsScene& s, const ContactEvent& e);
    void MarkPending(PhysicsScene& s, OwnerId colliderId, OwnerId bodyKey);

    std::vector<std::unique_ptr<PhysicsScene>> scenes_;
    std::set<std::pair<OwnerId, OwnerId>> ignored_;  // collider ids, smaller first
    std::set<OwnerId> warnedJoints_;
    std::array<std::uint32_t, 32> matrix_{};
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    int serials_ = 0;
    RunContext::SlotBinding<PhysicsSystem> binding_;
};

}  // namespace eng
