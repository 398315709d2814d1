// Rigidbody components on real scene objects and real Bullet: falling and landing, forces and
// explosions, kinematic holding, colliders of child nodes and lossy scale, freezing at time scale 0.

#include "PhysicsSceneFixture.h"

namespace physics_test {
namespace {

using eng::Rigidbody;

// Scene nodes are built with the fixture's helpers, changed through their transform or Body(),
// advanced with Frames() and then read back from the node, the body or the collision log. The
// expected numbers take one frame to be one physics step of 0.02 s, so an acceleration of 100
// gives a speed of 2 after Frames(1). Node and body are written from both sides: a simulated body
// moves its node, while a node that is moved by hand carries its body along in the next frame.
class RigidbodyTest : public PhysicsSceneTest {};

TEST_F(RigidbodyTest, FallsAndLandsWithOneCollisionEnterOnEachSide) {
    eng::GameObject* ground = Ground();
    eng::GameObject* crate = Box("Crate", {0, 3, 0}, glm::vec3(1.0f), true);
    // Falling 2.5 units, from a centre at 3 to one at 0.5, takes about 0.7 s. The 2 s run here
    // leaves time to settle, so a bounce that reported a second enter would show in the logs.
    Frames(100);

    EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.02f);  // the node follows the body
    // The whole log is compared, so an extra or repeated event fails as well. ASSERT is needed
    // because front() below requires an entry.
    ASSERT_EQ(Log(crate).lines, std::vector<std::string>{"hit:Ground"});
    ASSERT_EQ(Log(ground).lines, std::vector<std::string>{"hit:Crate"});

    const SeenCollision& onCrate = Log(crate).collisions.front();
    ASSERT_FALSE(onCrate.contacts.empty());
    for (const auto& p : onCrate.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.15f);  // at the ground's surface, within one step's penetration
        EXPECT_LE(std::abs(p.point.x), 0.51f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
    }
    EXPECT_EQ(onCrate.thisCollider, "Crate");
    EXPECT_LT(onCrate.relativeVelocity.y, -5.0f);  // it came down at about 7 units/s
    const SeenCollision& onGround = Log(ground).collisions.front();
    // Each side gets the contact from its own point of view: the normal and the relative velocity
    // both change sign between crate and ground.
    EXPECT_NEAR(onGround.contacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_GT(onGround.relativeVelocity.y, 5.0f);
}

// Mass divides Impulse and Force but not VelocityChange and Acceleration, and only Force and
// Acceleration are multiplied by the step time. With mass 2 the four speeds are 3, 3 / 2 = 1.5,
// 100 / 2 * 0.02 = 1 and 100 * 0.02 = 2.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        Rigidbody::ForceMode mode;
        glm::vec3 push;
        float expectedSpeed;  // after one step, mass 2
    };
    const Case cases[] = {
        {Rigidbody::ForceMode::VelocityChange, {3, 0, 0}, 3.0f},
        {Rigidbody::ForceMode::Impulse, {3, 0, 0}, 1.5f},
        {Rigidbody::ForceMode::Force, {100, 0, 0}, 100.0f / 2.0f * 0.02f},
        {Rigidbody::ForceMode::Acceleration, {100, 0, 0}, 100.0f * 0.02f},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Bodies stand 3 units apart, so the unit cubes of earlier cases, which are still drifting
        // along x, start well clear of the new one.
        eng::GameObject* o =
            Box("Body" + std::to_string(i), {static_cast<float>(i) * 3.0f, 5, 0}, glm::vec3(1), true);
        Body(o).SetMass(2.0f);
        Body(o).SetUseGravity(false);
        Body(o).AddForce(c.push, c.mode);
        Frames(1);
        EXPECT_NEAR(Body(o).Velocity().x, c.expectedSpeed, 1e-3f) << i;
        ++i;
    }
}

// The falloff is linear and measured to the body's centre, not to the nearest face: Near is 1 unit
// away with radius 3 and keeps 2/3 of the impulse, Middle at 2 units keeps 1/3.
TEST_F(RigidbodyTest, ExplosionPushesAwayFromTheCentreFallingOffWithDistance) {
    const glm::vec3 centre(0, 1, 0);
    std::vector<eng::GameObject*> bodies = {
        Box("Near", {1, 1, 0}, glm::vec3(0.5f), true),
        Box("Middle", {0, 1, -2}, glm::vec3(0.5f), true),
        Box("Outside", {0, 1, 4}, glm::vec3(0.5f), true),
    };
    for (eng::GameObject* o : bodies) {
        Body(o).SetUseGravity(false);
        // The call acts on this one body only, so an explosion has to be applied to the bodies one
        // by one.
        Body(o).AddExplosionForce(10.0f, centre, 3.0f, 0.0f, Rigidbody::ForceMode::Impulse);
    }
    Frames(1);
    const glm::vec3 near = Body(bodies[0]).Velocity(), middle = Body(bodies[1]).Velocity();
    EXPECT_NEAR(near.x, 10.0f * (1.0f - 1.0f / 3.0f), 1e-3f);  // mass 1: impulse = velocity change
    EXPECT_NEAR(glm::length(glm::vec2(near.y, near.z)), 0.0f, 1e-4f);
    EXPECT_NEAR(middle.z, -10.0f * (1.0f - 2.0f / 3.0f), 1e-3f);
    // Compared exactly, since a body beyond the radius must receive no impulse at all, not merely
    // a small one.
    EXPECT_EQ(Body(bodies[2]).Velocity(), glm::vec3(0.0f));  // beyond the radius

    // An upwards modifier lifts the push: the source sits below the centre.
    eng::GameObject* lifted = Box("Lifted", {2, 1, 6}, glm::vec3(0.5f), true);
    Body(lifted).SetUseGravity(false);
    // Lowering the source by 2 puts it at (0, -1, 6), so the push towards (2, 1, 6) has equal x
    // and y parts. Without the modifier the source would be level with the box and y would stay 0.
    Body(lifted).AddExplosionForce(10.0f, {0, 1, 6}, 5.0f, 2.0f, Rigidbody::ForceMode::Impulse);
    Frames(1);
    EXPECT_GT(Body(lifted).Velocity().y, 0.5f);
    EXPECT_GT(Body(lifted).Velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsHandAndFallsWhenReleased) {
    Ground();
    eng::GameObject* hand = Object("Hand", {0, 2, 0});
    eng::GameObject* rock = Box("Rock", {3, 0.5f, 0}, glm::vec3(0.5f), true);
    Frames(5);
    Body(rock).SetIsKinematic(true);
    // Parenting comes before the local position is set, so the offset of 0.5 is taken relative to
    // the hand.
    rock->transform().SetParent(&hand->transform(), true);
    rock->transform().SetLocalPosition({0.5f, 0, 0});
    // The last pass has i = 24: the hand is at 2.4 and the rock, 0.5 further on, at 2.9.
    for (int i = 0; i < 25; ++i) {
        hand->transform().SetPosition({static_cast<float>(i) * 0.1f, 2, 0});
        Frames(1);
    }
    EXPECT_NEAR(Body(rock).Position().x, 2.9f, 1e-3f);  // the body went with the node
    EXPECT_NEAR(Body(rock).Position().y, 2.0f, 1e-3f);

    rock->transform().SetParent(nullptr, true);
    // The hand moved 0.1 a frame, or 5 units/s. The x check below demands that this speed is not
    // handed to the released body, which would otherwise land units away from 2.9.
    Body(rock).SetIsKinematic(false);
    Frames(60);
    EXPECT_NEAR(rock->transform().Position().y, 0.25f, 0.03f);
    EXPECT_NEAR(rock->transform().Position().x, 2.9f, 0.05f);
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBodyAndFollowLossyScale) {
    Ground();
    // A table: a top on the body's node, two legs on child nodes, the whole thing scaled by 2.
    eng::GameObject* table = Box("Table", {0, 5, 0}, {1.0f, 0.1f, 0.5f}, true);
    // The scale is set after the top's collider was made, so the shapes have to pick up a later
    // change of scale.
    table->transform().SetLocalScale(glm::vec3(2.0f));
    for (float x : {-0.45f, 0.45f}) {
        eng::GameObject* leg = Object("Leg", {0, 0, 0}, &table->transform());
        // A leg reaches from -0.55 to -0.05 in the table's space and so meets the underside of the
        // top. Scaled by 2, its foot is 1.1 below the table's origin.
        leg->transform().SetLocalPosition({x, -0.3f, 0});
        leg->AddComponent<eng::BoxCollider>()->SetSize({0.1f, 0.5f, 0.5f});
    }
    Frames(150);
    // Legs of 0.5 under a top of 0.1, all doubled: the top's centre rests 2 * (0.55 + 0.05)... at 1.1.
    EXPECT_NEAR(table->transform().Position().y, 2.0f * 0.55f, 0.03f);
    // The legs have no Rigidbody of their own and must join the table's; a body for each leg would
    // make the count 4.
    EXPECT_EQ(physics.BodyCount(*scene), 2);  // ground and one table
    for (eng::Collider* c : table->GetComponentsInChildren<eng::Collider>())
        EXPECT_EQ(c->attachedRigidbody(), &Body(table));
    EXPECT_NEAR(table->GetComponent<eng::BoxCollider>()->bounds().size().x, 2.0f, 1e-4f);
}

// Changing the scale changes the collision shape while the contact is held. That must not look
// like the contact ending and starting again, on either side.
TEST_F(RigidbodyTest, RescalingARestingBodyReportsNoSecondEnter) {
    eng::GameObject* ground = Ground();
    eng::GameObject* crate = Box("Crate", {0, 0.6f, 0}, glm::vec3(1.0f), true);
    Frames(40);
    ASSERT_EQ(Log(crate).Count("hit:Ground"), 1);
    for (int i = 1; i <= 10; ++i) {
        // The scale grows from 1.05 to 1.5 in steps of 0.05, pushing the underside about 0.025
        // further into the ground each time, which the solver then has to lift out.
        crate->transform().SetLocalScale(glm::vec3(1.0f + 0.05f * static_cast<float>(i)));
        Frames(1);
    }
    Frames(40);
    EXPECT_NEAR(crate->transform().Position().y, 0.75f, 0.03f);  // half of 1.5
    EXPECT_EQ(Log(crate).Count("hit:Ground"), 1);
    EXPECT_EQ(Log(ground).Count("hit:Crate"), 1);
}

TEST_F(RigidbodyTest, TimeScaleZeroFreezesTheWorld) {
    Ground();
    eng::GameObject* crate = Box("Crate", {0, 4, 0}, glm::vec3(1.0f), true);
    Body(crate).SetVelocity({2, 0, 0});
    // The crate is still in the air here, moving sideways and falling, so both position and
    // velocity would change if a step were to run.
    Frames(5);
    const glm::vec3 position = crate->transform().Position();
    const glm::vec3 velocity = Body(crate).Velocity();
    eng::Time::SetTimeScale(0.0f);
    Frames(50);
    // Exact equality is meant: at scale 0 not even a tiny step may be simulated.
    EXPECT_EQ(crate->transform().Position(), position);
    EXPECT_EQ(Body(crate).Velocity(), velocity);
    eng::Time::SetTimeScale(1.0f);
    Frames(5);
    // Five steps at 2 units/s cover about 0.2, so 0.1 shows that the old velocity was taken up
    // again.
    EXPECT_GT(crate->transform().Position().x, position.x + 0.1f);
}

TEST_F(RigidbodyTest, SettingTheNodeTeleportsTheBodyKeepingItsVelocity) {
    eng::GameObject* crate = Box("Crate", {0, 4, 0}, glm::vec3(1.0f), true);
    Body(crate).SetUseGravity(false);
    Body(crate).SetVelocity({1, 0, 0});
    Frames(5);
    crate->transform().SetPosition({10, 4, 0});
    Frames(1);
    // The new position reaches the body before the step, which then adds 1 * 0.02. The velocity
    // stays 1 and is not derived from the jump of nearly 10 units.
    EXPECT_NEAR(Body(crate).Position().x, 10.02f, 1e-3f);
    EXPECT_NEAR(Body(crate).Velocity().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
