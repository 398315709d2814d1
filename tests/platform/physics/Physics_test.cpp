// Static queries against the active scene: rays and sphere sweeps filtered by layer masks built from
// layer names, triggers only when asked, and hits naming their collider, object and body.

#include "PhysicsSceneFixture.h"
#include "platform/scene/Layers.h"

namespace physics_test {
namespace {

// Builds small scenes of axis-aligned boxes at known positions, then checks ray, sweep and overlap
// results against distances worked out by hand from those positions. Each test places its boxes on
// named layers and turns names into masks for the queries, so the names set in SetUp must exist
// before any box is assigned. The last test changes and destroys an object between queries to
// check when the results follow.
class PhysicsQueryTest : public PhysicsSceneTest {
protected:
    // The layers these queries mask by (a game names its own at start-up).
    void SetUp() override {
        eng::Layers::SetNames({"Default", "Ground", "Boss"});
        PhysicsSceneTest::SetUp();
    }
    // Returns the object it was given, so a call can wrap Box and the result can still be kept, as
    // with boss below.
    eng::GameObject* OnLayer(eng::GameObject* o, const char* layer) {
        o->SetLayer(eng::Layers::NameToLayer(layer));
        return o;
    }
};

TEST_F(PhysicsQueryTest, RaycastHonoursLayerMasksByName) {
    OnLayer(Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false), "Ground");
    OnLayer(Box("Crate", {3, 0.5f, 0}, glm::vec3(1.0f), true), "Default");
    eng::GameObject* boss = OnLayer(Box("Boss", {8, 1, 0}, {1, 2, 1}, true), "Boss");
    OnLayer(Box("Sensor", {1, 0.5f, 0}, glm::vec3(1.0f), false, true), "Default");

    struct Case {
        std::vector<std::string> layers;
        bool includeTriggers;
        const char* first;  // null: nothing
        float distance;     // from the ray's origin at x = -1 to the near face
    };
    // Distances run from x = -1 to the near face: Crate is centred at 3 with width 1, so its face
    // is at 2.5 and the distance is 3.5. The Ground mask finds nothing because the slab's top is
    // at y = 0 and the ray runs level at y = 0.5.
    const Case cases[] = {
        {{"Default", "Ground", "Boss"}, false, "Crate", 3.5f},
        {{"Boss"}, false, "Boss", 8.5f},
        {{"Default"}, true, "Sensor", 1.5f},
        {{"Ground"}, false, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        eng::Physics::RaycastHit hit;
        const bool found = eng::Physics::Raycast({-1, 0.5f, 0}, {1, 0, 0}, hit, eng::Physics::Infinity,
                                                 eng::Layers::GetMask(c.layers), c.includeTriggers);
        ASSERT_EQ(found, c.first != nullptr) << c.layers.front();
        if (!found) continue;
        EXPECT_EQ(hit.gameObject()->Name(), c.first);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.first;
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.x, -1.0f + c.distance, 1e-3f);
    }
    eng::Physics::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast({-1, 0.5f, 0}, {1, 0, 0}, hit, 20.0f, eng::Layers::GetMask({"Boss"})));
    EXPECT_EQ(hit.rigidbody(), &Body(boss));
    // Boss's near face is 8.5 away, so a limit of 8 stops short of it while the 20 above reaches
    // it.
    EXPECT_FALSE(eng::Physics::Raycast({-1, 0.5f, 0}, {1, 0, 0}, hit, 8.0f, eng::Layers::GetMask({"Boss"})));

    const std::vector<eng::Physics::RaycastHit> all =
        eng::Physics::RaycastAll({-1, 0.5f, 0}, {1, 0, 0}, 20.0f, eng::Physics::AllLayers, true);
    // Must be an ASSERT, since the lines below index the vector. They also fix the order as
    // nearest first: 1.5, 3.5, 8.5.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->Name(), "Sensor");
    EXPECT_EQ(all[1].gameObject()->Name(), "Crate");
    EXPECT_EQ(all[2].gameObject()->Name(), "Boss");
}

TEST_F(PhysicsQueryTest, SphereSweepCollectsWhatItTouchesOnTheMaskedLayers) {
    OnLayer(Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false), "Ground");
    OnLayer(Box("Near", {1, 0.5f, 0}, glm::vec3(0.5f), true), "Default");    // inside the sphere at the start
    OnLayer(Box("Above", {0, 6, 0.5f}, glm::vec3(0.5f), true), "Default");   // met on the way up
    OnLayer(Box("Far", {9, 0.5f, 0}, glm::vec3(0.5f), true), "Default");     // never reached
    OnLayer(Box("BossPart", {-1, 0.5f, 0}, glm::vec3(0.5f), true), "Boss");  // wrong layer
    for (eng::Rigidbody* rb : eng::FindObjectsOfType<eng::Rigidbody>()) rb->SetIsKinematic(true);

    const auto hits = eng::Physics::SphereCastAll({0, 0.5f, 0}, 2.0f, {0, 1, 0}, eng::Physics::Infinity,
                                                  eng::Layers::GetMask({"Default"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->Name(), "Near");
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].gameObject()->Name(), "Above");
    // Bottom face at 5.75, less the radius 2 and the start height 0.5, gives 3.25. The box sits
    // 0.25 off the sweep axis in z, so the curved surface meets its edge slightly later, at about
    // 3.27, hence the wider tolerance.
    EXPECT_NEAR(hits[1].distance, 6.0f - 0.25f - 2.0f - 0.5f, 0.05f);

    eng::Physics::RaycastHit first;
    ASSERT_TRUE(eng::Physics::SphereCast({0, 0.5f, 0}, 2.0f, {0, 1, 0}, first, 100.0f,
                                         eng::Layers::GetMask({"Default"})));
    // Unlike SphereCastAll, the single sweep passes over Near, which the sphere already overlaps
    // at its start.
    EXPECT_EQ(first.gameObject()->Name(), "Above");

    std::vector<std::string> around;
    for (eng::Collider* c :
         eng::Physics::OverlapSphere({0, 0.5f, 0}, 2.0f, eng::Layers::GetMask({"Default", "Boss"})))
        around.push_back(c->gameObject().Name());
    // Ground also overlaps this sphere but is masked out. The comparison depends on order as well
    // as content.
    EXPECT_EQ(around, (std::vector<std::string>{"Near", "BossPart"}));
}

TEST_F(PhysicsQueryTest, QueriesSeeChangesBeforeTheNextStepAndNothingDestroyed) {
    eng::GameObject* wall = Box("Wall", {3, 0, 0}, glm::vec3(1.0f), false);
    eng::Physics::RaycastHit hit;
    EXPECT_TRUE(eng::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));  // made this frame, no step yet
    wall->SetLayer(eng::Layers::NameToLayer("Boss"));
    Frames(1);
    EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f, eng::Layers::GetMask({"Default"})));
    eng::Destroy(wall);
    // No frame runs between Destroy and this query, so the wall must vanish from results
    // immediately.
    EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));  // reads as none at once
}

}  // namespace
}  // namespace physics_test
