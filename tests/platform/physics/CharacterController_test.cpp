// The CharacterController component on real scene objects: standing, sliding along a wall, not being
// pushed, trigger pick-ups, colliders riding on the hero, teleporting by node and ignoring a thrown body.

#include "PhysicsSceneFixture.h"

namespace physics_test {
namespace {

// Runs the hero at a fixed velocity every physics step, as the hero's run state does.
class Runner : public eng::Component {
public:
    glm::vec3 speed{0.0f};
    void FixedUpdate() override { GetComponent<eng::CharacterController>()->SimpleMove(speed); }
};

class ControllerComponentTest : public PhysicsSceneTest {
protected:
    eng::GameObject* Hero(glm::vec3 at = {0, 0.05f, 0}) {
        eng::GameObject* hero = Object("Hero", at);
        auto* cc = hero->AddComponent<eng::CharacterController>();
        cc->SetCenter({0, 1, 0});
        hero->AddComponent<Runner>();
        hero->AddComponent<ContactLog>();
        return hero;
    }
    static eng::CharacterController& Controller(eng::GameObject* o) {
        return *o->GetComponent<eng::CharacterController>();
    }
    static Runner& Run(eng::GameObject* o) { return *o->GetComponent<Runner>(); }
};

TEST_F(ControllerComponentTest, StandsOnTheGroundAndFallsOffIt) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    eng::GameObject* hero = Hero({0, 2, 0});
    Frames(60);
    EXPECT_TRUE(Controller(hero).IsGrounded());
    EXPECT_NEAR(hero->transform().Position().y, 0.0f, 0.03f);
    Run(hero).speed = {8, 0, 0};
    Frames(60);
    EXPECT_FALSE(Controller(hero).IsGrounded());  // ran off the edge at x = 5
    EXPECT_LT(hero->transform().Position().y, -1.0f);
    EXPECT_NEAR(Controller(hero).Velocity().x, 8.0f, 0.05f);
}

TEST_F(ControllerComponentTest, SlidesAlongAWall) {
    Ground();
    Box("Wall", {3, 1, 0}, {1, 2, 20}, false);
    eng::GameObject* hero = Hero();
    Run(hero).speed = {4, 0, 4};  // diagonally into the wall
    Frames(100);
    const glm::vec3 p = hero->transform().Position();
    EXPECT_LT(p.x, 2.5f - 0.5f + 0.02f);  // stopped at the wall's face less its radius
    EXPECT_GT(p.x, 1.9f);
    EXPECT_GT(p.z, 6.0f);  // kept going along it
    EXPECT_TRUE(Controller(hero).IsGrounded());
    EXPECT_TRUE(
        eng::HasFlag(Controller(hero).LastCollisionFlags(), eng::CharacterController::CollisionFlags::Sides));
    EXPECT_EQ(Log(hero).Count("hit:Wall"), 1);
}

TEST_F(ControllerComponentTest, IsNotPushedByABodyThatRunsIntoIt) {
    Ground();
    eng::GameObject* hero = Hero();
    eng::GameObject* ram = Box("Ram", {-4, 1, 0}, glm::vec3(1.0f), true);
    Body(ram).SetMass(50.0f);
    Body(ram).SetUseGravity(false);
    Body(ram).SetVelocity({15, 0, 0});
    Frames(60);
    EXPECT_NEAR(hero->transform().Position().x, 0.0f, 1e-4f);
    EXPECT_LT(ram->transform().Position().x, -0.9f);
    EXPECT_EQ(Log(hero).Count("hit:Ram"), 1);
    EXPECT_EQ(Log(ram).Count("hit:Hero"), 1);
}

TEST_F(ControllerComponentTest, PickupTriggerNamesTheController) {
    Ground();
    eng::GameObject* coin = Box("Coin", {3, 0.5f, 0}, glm::vec3(0.5f), false, true);
    eng::GameObject* hero = Hero();
    Run(hero).speed = {4, 0, 0};
    Frames(100);
    EXPECT_EQ(Log(coin).lines, (std::vector<std::string>{"enter:Hero", "exit:Hero"}));
    EXPECT_EQ(Log(hero).lines, (std::vector<std::string>{"hit:Ground", "enter:Coin", "exit:Coin"}));
}

TEST_F(ControllerComponentTest, CollidersOnTheHeroRideAlongAndNeverTouchIt) {
    Ground();
    eng::GameObject* hero = Hero();
    // The hero's grab volume: a trigger on a child node, no Rigidbody of its own.
    eng::GameObject* reach = Object("Reach", {0, 1, 0}, &hero->transform());
    auto* sphere = reach->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(0.9f);  // clear of the ground
    sphere->SetIsTrigger(true);
    reach->AddComponent<ContactLog>();
    eng::GameObject* crate = Box("Crate", {5, 0.5f, 0}, glm::vec3(1.0f), true);
    Frames(10);
    EXPECT_TRUE(Log(reach).lines.empty());  // not its own hero
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
    Run(hero).speed = {3, 0, 0};
    Frames(80);  // up against the crate
    EXPECT_EQ(Log(reach).lines, std::vector<std::string>{"enter:Crate"});
    EXPECT_EQ(Log(crate).Count("enter:Reach"), 1);
}

TEST_F(ControllerComponentTest, SettingTheNodePositionTeleports) {
    Ground();
    Box("Wall", {3, 1, 0}, {1, 2, 20}, false);
    eng::GameObject* hero = Hero();
    Frames(5);
    hero->transform().SetPosition({6, 0.05f, 0});  // beyond the wall: no sweep through it
    Frames(1);
    EXPECT_NEAR(hero->transform().Position().x, 6.0f, 1e-4f);
    Controller(hero).Move({1, 0, 0});
    EXPECT_NEAR(hero->transform().Position().x, 7.0f, 1e-3f);
    hero->transform().SetPosition({0, 0.05f, 0});
    Controller(hero).Move({1, 0, 0});  // a move right after a placement starts from the placement
    EXPECT_NEAR(hero->transform().Position().x, 1.0f, 1e-3f);
}

TEST_F(ControllerComponentTest, IgnoredThrownBodyPassesThroughTheHeroUntilRestored) {
    Ground();
    eng::GameObject* hero = Hero();
    eng::GameObject* rock = Box("Rock", {-3, 1, 0}, glm::vec3(0.5f), true);
    Body(rock).SetUseGravity(false);
    Body(rock).SetVelocity({10, 0, 0});
    auto& rockCollider = *rock->GetComponent<eng::BoxCollider>();
    eng::Physics::IgnoreCollision(rockCollider, Controller(hero));
    Frames(50);
    EXPECT_GT(rock->transform().Position().x, 3.0f);
    EXPECT_EQ(Log(hero).Count("hit:Rock"), 0);

    eng::Physics::IgnoreCollision(rockCollider, Controller(hero), false);
    Body(rock).SetVelocity({-10, 0, 0});
    Frames(50);
    EXPECT_GT(rock->transform().Position().x, 0.5f);
    EXPECT_EQ(Log(hero).Count("hit:Rock"), 1);
}

}  // namespace
}  // namespace physics_test
