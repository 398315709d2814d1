// The hook order of the frame function, destroy semantics and Ref<T>, on small live trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace {

// Drives small object trees through whole frames and compares what happened with an expected
// sequence. Recorder components and the PhaseRecorder system append to this one shared log, so
// component hooks and system phases appear in a single order. Tests clear the log between steps to
// look at one frame or one call at a time. Later tests cover destruction, activation, spawning
// during a frame, stale references and transform math.
std::vector<std::string> g_log;

class Recorder : public eng::Component {
public:
    std::string label;
    void Awake() override { g_log.push_back(label + ":Awake"); }
    void OnEnable() override { g_log.push_back(label + ":OnEnable"); }
    void Start() override { g_log.push_back(label + ":Start"); }
    void FixedUpdate() override { g_log.push_back(label + ":FixedUpdate"); }
    void Update() override { g_log.push_back(label + ":Update"); }
    void LateUpdate() override { g_log.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ":OnDestroy"); }
};

// Records the systems' phases between the components' hooks.
class PhaseRecorder : public eng::EngineSystem {
public:
    void OnInput(const eng::FrameTime&) override { g_log.push_back("sys:Input"); }
    void OnFixedStep(const eng::FrameTime&) override { g_log.push_back("sys:FixedStep"); }
    void OnPhysicsStep(const eng::FrameTime&) override { g_log.push_back("sys:PhysicsStep"); }
    void OnFrame(const eng::FrameTime&) override { g_log.push_back("sys:Frame"); }
    void OnLateFrame(const eng::FrameTime&) override { g_log.push_back("sys:LateFrame"); }
    void OnRender(const eng::FrameTime&) override { g_log.push_back("sys:Render"); }
    // Ids go to a separate list, not the log, so the exact hook sequences compared by the tests
    // are not disturbed.
    void OnOwnerDestroyed(eng::OwnerId id) override { destroyed.push_back(id); }
    std::vector<eng::OwnerId> destroyed;
};

// The label is set only after AddComponent returns, so a test that expects a labelled Awake must
// add the recorder before the object is placed.
Recorder* AddRecorder(eng::GameObject& object, std::string label) {
    auto* r = object.AddComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is a global that survives from one test to the next in the same process, so each
        // test has to start by emptying it.
        g_log.clear();
        engine.AddSystem(phases);
    }
    PhaseRecorder phases;  // outlives the engine, which tells it about the last unloads
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
};

// Builds a tree before placing it, as templates and scenes do, so labels are set before Awake.
eng::GameObject* BuildPlaced(eng::Scene& scene, const std::vector<std::pair<std::string, int>>& nodes) {
    // nodes: label, parent index (-1 root)
    std::vector<eng::GameObject*> made;
    // A parent index must name an earlier entry, because made holds only the objects created so
    // far: {"child", 0} hangs under made[0].
    for (const auto& [label, parent] : nodes) {
        eng::Transform* p = parent >= 0 ? &made[static_cast<std::size_t>(parent)]->transform() : nullptr;
        eng::GameObject* o = scene.CreateObject(label, p, false);
        AddRecorder(*o, label);
        made.push_back(o);
    }
    // Placing the first node brings its descendants live with it, so the list must not be empty
    // and every other node must descend from the first. A second root would stay unplaced.
    scene.Place(*made.front());
    return made.front();
}

TEST_F(LifecycleTest, OneFrameRunsEveryPhaseInOrder) {
    eng::Scene& scene = engine.CreateScene("Test");
    // Rendering has to be on here, since the expected sequence ends with sys:Render and a headless
    // engine skips that phase.
    engine.SetHeadless(false);
    BuildPlaced(scene, {{"root", -1}, {"child", 0}});

    // Creation hooks of the whole tree run at placement, before any start logic.
    const std::vector<std::string> created{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"};
    EXPECT_EQ(g_log, created);
    g_log.clear();

    engine.Frame(eng::Time::FixedDeltaTime);  // exactly one physics step
    // Start of the whole tree comes before the first FixedUpdate, and in each phase the components
    // run parent first, with the system's own hook after them. The whole vector is compared, so an
    // extra or repeated hook fails as well.
    const std::vector<std::string> frame{
        "sys:Input",       "root:Start",       "child:Start",   "root:FixedUpdate", "child:FixedUpdate",
        "sys:FixedStep",   "sys:PhysicsStep",  "root:Update",   "child:Update",     "sys:Frame",
        "root:LateUpdate", "child:LateUpdate", "sys:LateFrame", "sys:Render"};
    EXPECT_EQ(g_log, frame);

    // The two halves a windowed loop calls apart: the simulation stops short of drawing, and drawing
    // runs no hook of the simulation.
    g_log.clear();
    engine.Update(eng::Time::FixedDeltaTime);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "sys:Render"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "root:Update"), 1);
    const std::size_t simulated = g_log.size();
    engine.Render();
    // Exactly one new entry means that Render ran no component hook and no other phase. The check
    // also makes sure the log is not empty before back() is read.
    ASSERT_EQ(g_log.size(), simulated + 1);
    EXPECT_EQ(g_log.back(), "sys:Render");
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheScaledAccumulator) {
    eng::Scene& scene = engine.CreateScene("Test");
    engine.SetHeadless(true);
    BuildPlaced(scene, {{"a", -1}});
    struct Case {
        float timeScale;
        float frame;
        int frames;
        int expectedSteps;
    };
    // One engine serves all the cases, so time left in the accumulator would leak into the next
    // one; each case therefore adds up to whole 0.02 s steps. Six frames of 0.01 s make 0.06 s, or
    // 3 steps; four frames of 0.02 s at half speed make 0.04 s, or 2; the hitch cut to 0.1 s makes
    // 5. The last case also leaves the time scale at 1.
    const Case cases[] = {
        {1.0f, 0.02f, 5, 5},   // one step per 1/50 s frame
        {1.0f, 0.01f, 6, 3},   // steps carry the remainder across frames
        {0.5f, 0.02f, 4, 2},   // half speed
        {0.0f, 0.02f, 10, 0},  // time scale 0 freezes physics
        {1.0f, 1.0f, 1, 5},    // a hitch is cut to 0.1 s
    };
    for (const Case& c : cases) {
        eng::Time::SetTimeScale(c.timeScale);
        g_log.clear();
        for (int i = 0; i < c.frames; ++i) engine.Frame(c.frame);
        // There is a single recorder, so its FixedUpdate entries equal the number of physics
        // steps.
        const auto steps = std::count(g_log.begin(), g_log.end(), "a:FixedUpdate");
        EXPECT_EQ(steps, c.expectedSteps) << "scale " << c.timeScale << " frame " << c.frame;
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "sys:Render"), 0) << "headless renders nothing";
    }
}

TEST_F(LifecycleTest, DestroyIsDeferredButReadsAsDestroyedAtOnce) {
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* root = BuildPlaced(scene, {{"root", -1}, {"child", 0}});
    eng::GameObject* child = &root->transform().GetChild(0)->gameObject();
    eng::Ref<eng::GameObject> rootRef(root);
    eng::Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
    const eng::OwnerId childId = child->Id();
    // This frame gets Start out of the way, so after the clear the log can hold only what
    // destruction causes.
    engine.Frame(0.02f);
    g_log.clear();

    eng::Destroy(root);
    // A Ref reads as empty as soon as its object is marked, while the count of 2 below shows that
    // both objects still exist until the frame ends.
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRecorder) << "children go with their parent";
    EXPECT_TRUE(g_log.empty()) << "no hook runs before the end of the frame";
    EXPECT_EQ(scene.ObjectCount(), 2u);

    engine.Frame(0.02f);
    // Destroyed objects get no updates; their owners are told first, then disable, then destroy.
    const std::vector<std::string> end{"root:OnDisable", "child:OnDisable", "root:OnDestroy",
                                       "child:OnDestroy"};
    std::vector<std::string> hooks;
    for (const auto& s : g_log) {
        // rfind with position 0 can match only at the very start, so this drops the system phases
        // and keeps component hooks. Had a dying object still been updated, its Update entry would
        // stay in the list and break the comparison.
        if (s.rfind("sys:", 0) != 0) hooks.push_back(s);
    }
    EXPECT_EQ(hooks, end);
    // Only the root was passed to Destroy, yet the child's id is reported too: systems hear about
    // each owner in the tree, not just its top.
    EXPECT_NE(std::find(phases.destroyed.begin(), phases.destroyed.end(), childId), phases.destroyed.end());
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(eng::Object::ResolveUnfreed(childId), nullptr);
}

TEST_F(LifecycleTest, ActivationTogglesEnableHooksAndCreationWaitsForFirstActivation) {
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* root = scene.CreateObject("root", nullptr, false);
    // The root goes inactive before placement, which holds back Awake for the child as well,
    // although the child itself was never switched off.
    root->SetActive(false);
    AddRecorder(*root, "root");
    eng::GameObject* child = scene.CreateObject("child", &root->transform(), false);
    AddRecorder(*child, "child");
    scene.Place(*root);
    EXPECT_TRUE(g_log.empty()) << "an inactive object is not created yet";
    // The search skips inactive objects unless it is passed true.
    EXPECT_EQ(eng::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(eng::FindObjectOfType<Recorder>(true), nullptr);

    root->SetActive(true);
    const std::vector<std::string> on{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"};
    EXPECT_EQ(g_log, on);
    g_log.clear();

    child->GetComponent<Recorder>()->SetEnabled(false);
    root->SetActive(false);
    root->SetActive(true);
    // SetEnabled(false) gives child:OnDisable at once. Switching the root off and on then logs
    // only the root, since the child's component is already disabled.
    const std::vector<std::string> toggled{"child:OnDisable", "root:OnDisable", "root:OnEnable"};
    EXPECT_EQ(g_log, toggled) << "a disabled component stays quiet";
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateJoinAtTheNextPhase) {
    eng::Scene& scene = engine.CreateScene("Test");
    class Spawner : public eng::Component {
    public:
        void Update() override {
            // Spawns once; without the flag each frame would add another "late" object and blur
            // the order checked below.
            if (spawned) return;
            spawned = true;
            eng::GameObject* o = gameObject().scene().CreateObject("late");
            auto* r = o->AddComponent<Recorder>();
            r->label = "late";
        }
        bool spawned = false;
    };
    eng::GameObject* o = scene.CreateObject("spawner");
    o->AddComponent<Spawner>();
    engine.Frame(0.02f);
    // The spawning frame still has its late phase to come, but the new object must not join it,
    // because its Start has not run.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:Update"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:LateUpdate"), 0)
        << "Start comes before any update";
    g_log.clear();
    engine.Frame(0.02f);
    auto start = std::find(g_log.begin(), g_log.end(), "late:Start");
    auto update = std::find(g_log.begin(), g_log.end(), "late:Update");
    ASSERT_NE(start, g_log.end());
    EXPECT_LT(start, update);
}

TEST(RefTest, StaleIdsNeverNameANewObject) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* a = scene.CreateObject("a");
    eng::Ref<eng::GameObject> ref(a);
    const eng::OwnerId oldId = a->Id();
    eng::Destroy(a);
    // Destruction is deferred, so a frame must pass before the slot of "a" can be free for "b".
    engine.Frame(0.02f);
    eng::GameObject* b = scene.CreateObject("b");  // likely reuses the slot
    // Even if the slot is reused the id differs, which is what keeps the old Ref from resolving to
    // "b".
    EXPECT_NE(b->Id(), oldId);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    eng::Ref<eng::GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Id(), 0u);
}

TEST(TransformTest, ReparentingKeepsWorldOrLocalPose) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    eng::GameObject* item = scene.CreateObject("item");
    item->transform().SetPosition({10, 0, 5});

    // With true the world pose is kept and the local one is recomputed. The item sits 5 along +z
    // from the parent, which is the parent's local −x after the yaw; halved by the scale of 2,
    // that gives −2.5.
    item->transform().SetParent(&parent->transform(), true);
    const glm::vec3 world = item->transform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.z, 5, 1e-4);
    // Yaw 90 turns forward (+z) to +x: the local point (−2.5, 0, 0) scaled by 2 lands at +5 z.
    EXPECT_NEAR(item->transform().LocalPosition().x, -2.5f, 1e-4);
    // World scale stays 1 because the local scale becomes 0.5 under a parent scaled by 2.
    EXPECT_NEAR(item->transform().LossyScale().x, 1.0f, 1e-4);

    eng::GameObject* other = scene.CreateObject("other");
    other->transform().SetLocalPosition({1, 2, 3});
    // With false the local numbers are carried over untouched, so exact equality holds, and the
    // world pose moves with the new parent.
    other->transform().SetParent(&parent->transform(), false);
    EXPECT_EQ(other->transform().LocalPosition(), glm::vec3(1, 2, 3));
    // The item already holds index 0, so a newly attached child goes to the end.
    EXPECT_EQ(other->transform().GetSiblingIndex(), 1);
    other->transform().SetAsFirstSibling();
    EXPECT_EQ(parent->transform().GetChild(0), &other->transform());

    EXPECT_EQ(parent->transform().Find("item"), &item->transform());
    EXPECT_EQ(scene.Find("parent/other"), other);
}

TEST(TransformTest, EulerAnglesLookAtAndDirections) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene& scene = engine.CreateScene("Test");
    eng::Transform& t = scene.CreateObject("t")->transform();
    // Pitches stay within 90 degrees of level and all values lie in 0 to 360, so each rotation
    // reads back as the same triple: 350 must return as 350, not −10.
    const glm::vec3 angles[] = {{0, 0, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 20}};
    for (const glm::vec3& a : angles) {
        t.SetEulerAngles(a);
        const glm::vec3 back = t.EulerAngles();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], a[i], 1e-3) << "axis " << i;
    }
    t.SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(t.Forward().x, 1, 1e-5);
    // LookAt aims from the current position, so the origin is set first; the target at (0, 0, −5)
    // then gives a forward of (0, 0, −1).
    t.SetPosition({0, 0, 0});
    t.LookAt(glm::vec3(0, 0, -5));
    EXPECT_NEAR(t.Forward().z, -1, 1e-5);
    EXPECT_NEAR(t.Up().y, 1, 1e-5);
    t.SetEulerAngles({90, 0, 0});
    EXPECT_NEAR(t.Forward().y, -1, 1e-5) << "positive pitch looks down";
}

}  // namespace
