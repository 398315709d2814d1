// Colliders on real scene objects: trigger enter/exit to both sides, per-pair ignoring and restoring,
// and colliders leaving a trigger by being disabled, deactivated or destroyed.

#include "PhysicsSceneFixture.h"

namespace physics_test {
namespace {

class ColliderTest : public PhysicsSceneTest {
protected:
    // A ball flying along +x at 5 units/s with no gravity, through a trigger gate at x = 0.
    eng::GameObject* Ball(glm::vec3 from = {-3, 1, 0}) {
        eng::GameObject* ball = Object("Ball", from);
        ball->AddComponent<eng::SphereCollider>()->SetRadius(0.3f);
        auto* rb = ball->AddComponent<eng::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({5, 0, 0});
        ball->AddComponent<ContactLog>();
        return ball;
    }
    eng::GameObject* Gate() { return Box("Gate", {0, 1, 0}, {1, 2, 2}, false, true); }
};

TEST_F(ColliderTest, TriggerReportsEnterOnceAndExitOnceToBothSides) {
    eng::GameObject* gate = Gate();
    eng::GameObject* ball = Ball();
    Frames(60);
    const std::vector<std::string> gateSaw{"enter:Ball", "exit:Ball"};
    const std::vector<std::string> ballSaw{"enter:Gate", "exit:Gate"};
    EXPECT_EQ(Log(gate).lines, gateSaw);
    EXPECT_EQ(Log(ball).lines, ballSaw);
    EXPECT_GT(ball->transform().Position().x, 2.0f);  // a trigger never stops anything
}

TEST_F(ColliderTest, TriggerHooksAlsoReachTheBodysObject) {
    // The ball's collider sits on a child node; the Rigidbody's object hears about it too.
    Gate();
    eng::GameObject* ball = Object("Ball", {-3, 1, 0});
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({5, 0, 0});
    ball->AddComponent<ContactLog>();
    eng::GameObject* shell = Object("Shell", {-3, 1, 0}, &ball->transform());
    shell->AddComponent<eng::SphereCollider>()->SetRadius(0.3f);
    shell->AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(Log(ball).lines, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    EXPECT_EQ(Log(shell).lines, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
}

TEST_F(ColliderTest, IgnoredPairPassesThroughAndCollidesAgainAfterRestoring) {
    eng::GameObject* wall = Box("Wall", {0, 1, 0}, {0.5f, 2, 2}, false);
    eng::GameObject* ball = Ball();
    auto& ballCollider = *ball->GetComponent<eng::SphereCollider>();
    auto& wallCollider = *wall->GetComponent<eng::BoxCollider>();
    eng::Physics::IgnoreCollision(ballCollider, wallCollider);
    EXPECT_TRUE(eng::Physics::GetIgnoreCollision(wallCollider, ballCollider));
    Frames(60);
    EXPECT_GT(ball->transform().Position().x, 1.0f);
    EXPECT_TRUE(Log(ball).lines.empty());
    EXPECT_TRUE(Log(wall).lines.empty());

    // Back through the wall the other way, now colliding.
    eng::Physics::IgnoreCollision(ballCollider, wallCollider, false);
    EXPECT_FALSE(eng::Physics::GetIgnoreCollision(wallCollider, ballCollider));
    Body(ball).SetVelocity({-5, 0, 0});
    Frames(60);
    EXPECT_GT(ball->transform().Position().x, 0.25f);
    EXPECT_EQ(Log(ball).lines, std::vector<std::string>{"hit:Wall"});
    EXPECT_EQ(Log(wall).lines, std::vector<std::string>{"hit:Ball"});
}

TEST_F(ColliderTest, IgnoringSurvivesABodyRebuild) {
    eng::GameObject* wall = Box("Wall", {0, 1, 0}, {0.5f, 2, 2}, false);
    eng::GameObject* ball = Ball();
    eng::Physics::IgnoreCollision(*ball->GetComponent<eng::SphereCollider>(),
                                  *wall->GetComponent<eng::BoxCollider>());
    Frames(2);
    ball->GetComponent<eng::SphereCollider>()->SetRadius(0.4f);  // rebuilds the ball's body
    Frames(60);
    EXPECT_GT(ball->transform().Position().x, 1.0f);
    EXPECT_TRUE(Log(wall).lines.empty());
}

TEST_F(ColliderTest, ABodyPairStaysIgnoredWhileAnyOfItsColliderPairsIs) {
    // The ball's body carries two colliders, and the world is built before anything is ignored, so
    // each change lands on a running world one pair at a time.
    eng::GameObject* wall = Box("Wall", {0, 1, 0}, {0.5f, 2, 2}, false);
    eng::GameObject* ball = Ball();
    eng::GameObject* shell = Object("Shell", {-3, 1, 0}, &ball->transform());
    auto& shellCollider = *shell->AddComponent<eng::SphereCollider>();
    shellCollider.SetRadius(0.2f);
    auto& ballCollider = *ball->GetComponent<eng::SphereCollider>();
    auto& wallCollider = *wall->GetComponent<eng::BoxCollider>();
    Frames(2);
    eng::Physics::IgnoreCollision(ballCollider, wallCollider);
    eng::Physics::IgnoreCollision(shellCollider, wallCollider);
    eng::Physics::IgnoreCollision(ballCollider, wallCollider, false);
    EXPECT_FALSE(eng::Physics::GetIgnoreCollision(ballCollider, wallCollider));
    EXPECT_TRUE(eng::Physics::GetIgnoreCollision(shellCollider, wallCollider));
    Frames(60);
    EXPECT_GT(ball->transform().Position().x, 1.0f);
    EXPECT_TRUE(Log(wall).lines.empty());

    // The last ignored pair restored: the body collides again on its way back.
    eng::Physics::IgnoreCollision(wallCollider, shellCollider, false);
    Body(ball).SetVelocity({-5, 0, 0});
    Frames(60);
    EXPECT_GT(ball->transform().Position().x, 0.25f);
    EXPECT_EQ(Log(wall).lines, std::vector<std::string>{"hit:Ball"});
}

// How a ball resting inside the gate leaves it, and what each side then hears.
struct LeaveCase {
    const char* name;
    void (*leave)(eng::GameObject* ball);
    std::vector<std::string> gateAfter;  // lines after the enter
    std::vector<std::string> ballAfter;
};

TEST_F(ColliderTest, LeavingATriggerWithoutMovingOut) {
    const LeaveCase cases[] = {
        {"collider disabled",
         [](eng::GameObject* b) { b->GetComponent<eng::SphereCollider>()->SetEnabled(false); },
         {"exit:Ball"},
         {"exit:Gate"}},
        // The ball's own components are inactive then: only the gate hears.
        {"object deactivated", [](eng::GameObject* b) { b->SetActive(false); }, {"exit:Ball"}, {}},
        {"object destroyed", [](eng::GameObject* b) { eng::Destroy(b); }, {}, {}},
    };
    for (const LeaveCase& c : cases) {
        eng::GameObject* gate = Gate();
        eng::GameObject* ball = Ball({0, 1, 0});
        Body(ball).SetVelocity(glm::vec3(0.0f));
        Frames(3);
        ASSERT_EQ(Log(gate).lines, std::vector<std::string>{"enter:Ball"}) << c.name;
        eng::Ref<ContactLog> ballLog(&Log(ball));
        c.leave(ball);
        Frames(3);
        std::vector<std::string> gateAfter(Log(gate).lines.begin() + 1, Log(gate).lines.end());
        EXPECT_EQ(gateAfter, c.gateAfter) << c.name;
        if (ballLog) {
            std::vector<std::string> ballAfter(ballLog->lines.begin() + 1, ballLog->lines.end());
            EXPECT_EQ(ballAfter, c.ballAfter) << c.name;
            eng::Destroy(&ballLog->gameObject());
        }
        eng::Destroy(gate);
        Frames(1);
    }
}

TEST_F(ColliderTest, ReenabledColliderEntersAgain) {
    eng::GameObject* gate = Gate();
    eng::GameObject* ball = Ball({0, 1, 0});
    Body(ball).SetVelocity(glm::vec3(0.0f));
    Frames(3);
    ball->SetActive(false);
    Frames(3);
    ball->SetActive(true);
    Frames(3);
    EXPECT_EQ(Log(gate).lines, (std::vector<std::string>{"enter:Ball", "exit:Ball", "enter:Ball"}));
}

}  // namespace
}  // namespace physics_test
