// The physics system's lifetime rules: objects destroyed or deactivated in the middle of contacts, a
// fresh world per scene, seeded runs that replay exactly, and the debug shapes.

#include "PhysicsSceneFixture.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

namespace physics_test {
namespace {

// Destroys its own object, and the other one, on its first collision.
class Breaker : public eng::Component {
public:
    bool destroyOther = false;
    int hits = 0;
    void OnCollisionEnter(const eng::Collision& c) override {
        ++hits;
        eng::Destroy(&gameObject());
        if (destroyOther) eng::Destroy(c.gameObject);
    }
};

class PhysicsSystemTest : public PhysicsSceneTest {};

TEST_F(PhysicsSystemTest, DestroyingInsideACollisionHookIsSafeAndSilencesTheRest) {
    eng::GameObject* ground = Ground();
    // Two crates land in the same step; the first to hear destroys itself and the ground.
    eng::GameObject* a = Box("A", {-2, 0.6f, 0}, glm::vec3(1.0f), true);
    eng::GameObject* b = Box("B", {2, 0.6f, 0}, glm::vec3(1.0f), true);
    auto* breakerA = a->AddComponent<Breaker>();
    breakerA->destroyOther = true;
    eng::Ref<eng::GameObject> refA(a), refB(b), refGround(ground);
    eng::Ref<ContactLog> logB(&Log(b));
    Frames(10);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refGround);
    ASSERT_TRUE(refB);
    // B heard of the ground only if that came before the ground was destroyed; never afterwards.
    EXPECT_LE(logB->Count("hit:Ground"), 1);
    const float y = b->transform().Position().y;
    Frames(20);
    EXPECT_LT(b->transform().Position().y, y - 0.5f);  // the ground is gone: B falls
    EXPECT_EQ(physics.BodyCount(*scene), 1);
}

TEST_F(PhysicsSystemTest, DeactivatingAnObjectMidContactRemovesItAndItsNotifications) {
    eng::GameObject* ground = Ground();
    eng::GameObject* crate = Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f), true);
    eng::GameObject* gate = Box("Gate", {0, 0.5f, 0}, glm::vec3(2.0f), false, true);
    Frames(5);
    ASSERT_EQ(Log(gate).lines, std::vector<std::string>{"enter:Crate"});
    crate->SetActive(false);
    Frames(5);
    EXPECT_EQ(Log(gate).lines, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));
    EXPECT_EQ(physics.BodyCount(*scene), 2);
    eng::Physics::RaycastHit hit;
    EXPECT_FALSE(eng::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.4f));  // not there for queries either
    crate->SetActive(true);
    Frames(5);
    EXPECT_EQ(Log(ground).Count("hit:Crate"), 2);  // it left the world; coming back is a new touch
    EXPECT_EQ(Log(gate).Count("enter:Crate"), 2);
}

TEST_F(PhysicsSystemTest, ASceneChangeGivesAFreshWorld) {
    engine.SetSceneParser([](const std::string& name, std::string&) {
        return std::function<void(eng::Scene&)>([name](eng::Scene& s) {
            eng::GameObject* g = s.CreateObject("Ground", nullptr, false);
            g->AddComponent<eng::BoxCollider>()->SetSize({20, 1, 20});
            if (name == "Level") {
                eng::GameObject* c = s.CreateObject("Crate", nullptr, false);
                c->transform().SetPosition({0, 3, 0});
                c->AddComponent<eng::BoxCollider>();
                c->AddComponent<eng::Rigidbody>();
            }
        });
    });
    Ground();
    Box("Crate", {0, 3, 0}, glm::vec3(1.0f), true);
    Box("Other", {3, 3, 0}, glm::vec3(1.0f), true);
    Frames(5);
    const int first = physics.WorldSerial(*scene);
    ASSERT_NE(first, 0);
    EXPECT_EQ(physics.BodyCount(*scene), 3);

    for (const char* name : {"Level", "Level"}) {
        eng::Scene* next = engine.LoadScene(name);
        ASSERT_NE(next, nullptr);
        Frames(1);
        EXPECT_EQ(physics.BodyCount(*next), 2) << name;
        EXPECT_GT(physics.WorldSerial(*next), first);
        // The crate of a fresh world starts where the level puts it, whatever the last one did.
        EXPECT_NEAR(next->Find("Crate")->transform().Position().y, 3.0f - 0.5f * 9.81f * 0.0004f, 0.02f);
        Frames(60);
    }
}

TEST_F(PhysicsSystemTest, DebugShapesShowTheActiveScene) {
    Ground();
    Box("Crate", {0, 3, 0}, glm::vec3(1.0f), true);
    Box("Gate", {4, 1, 0}, glm::vec3(1.0f), false, true);
    const std::vector<eng::DebugShape> shapes = physics.DebugShapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].size, glm::vec3(20, 0.5f, 20));
}

// The poses of an arena of randomly placed crates after three seconds, in a world of its own.
std::vector<glm::vec3> RunArena(std::uint64_t seed) {
    eng::Runtime runtime;
    eng::PhysicsSystem& physics = *runtime.physics();
    eng::Engine& engine = runtime.engine();
    engine.SetHeadless(true);
    engine.AddSystem(physics);
    eng::Random::Seed(seed);
    eng::Scene& scene = engine.CreateScene("Arena");
    eng::GameObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->SetSize({20, 1, 20});
    std::vector<eng::GameObject*> crates;
    for (int i = 0; i < 20; ++i) {
        eng::GameObject* c = scene.CreateObject("Crate");
        c->transform().SetPosition({eng::Random::Range(-2.0f, 2.0f), 1.0f + static_cast<float>(i) * 0.6f,
                                    eng::Random::Range(-2.0f, 2.0f)});
        c->transform().SetEulerAngles({0, eng::Random::Range(0.0f, 90.0f), 0});
        if (i % 2 == 0)
            c->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(0.8f));
        else
            c->AddComponent<eng::SphereCollider>()->SetRadius(0.4f);
        c->AddComponent<eng::Rigidbody>();
        crates.push_back(c);
    }
    for (int i = 0; i < 150; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    std::vector<glm::vec3> poses;
    for (eng::GameObject* c : crates) poses.push_back(c->transform().Position());
    return poses;
}

TEST(PhysicsReplay, TwoRunsOfTheSameSceneAndSeedEndInTheSamePoses) {
    const std::vector<glm::vec3> first = RunArena(42);
    const std::vector<glm::vec3> second = RunArena(42);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;  // bit for bit
    EXPECT_NE(RunArena(43), first);  // and the seed matters
}

}  // namespace
}  // namespace physics_test
