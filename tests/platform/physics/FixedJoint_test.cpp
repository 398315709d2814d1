// Fixed joints: bodies welded into one rigid piece fall as one, and fall apart when a joint is broken
// or destroyed.

#include "PhysicsSceneFixture.h"

namespace physics_test {
namespace {

class FixedJointTest : public PhysicsSceneTest {
protected:
    // Three crates side by side in the air, welded left-middle and middle-right.
    std::vector<eng::GameObject*> Bullet(std::vector<eng::FixedJoint*>& joints) {
        std::vector<eng::GameObject*> parts;
        for (int i = 0; i < 3; ++i)
            parts.push_back(
                Box("Part" + std::to_string(i), {static_cast<float>(i) - 1.0f, 4, 0}, glm::vec3(0.9f), true));
        for (int i = 0; i < 2; ++i) {
            auto* joint = parts[static_cast<std::size_t>(i)]->AddComponent<eng::FixedJoint>();
            joint->SetConnectedBody(&Body(parts[static_cast<std::size_t>(i) + 1]));
            joints.push_back(joint);
        }
        return parts;
    }
};

TEST_F(FixedJointTest, ThreeBodyPieceFallsAsOneAndSeparatesWhenBroken) {
    Ground();
    std::vector<eng::FixedJoint*> joints;
    std::vector<eng::GameObject*> parts = Bullet(joints);
    // Only the left part is pushed; as one piece the others go along without sagging.
    Body(parts[0]).AddForce({4, 0, 0}, eng::Rigidbody::ForceMode::VelocityChange);
    Frames(10);
    const glm::vec3 a = parts[0]->transform().Position(), b = parts[1]->transform().Position(),
                    c = parts[2]->transform().Position();
    EXPECT_LT(a.y, 3.8f);  // falling
    EXPECT_NEAR(b.x - a.x, 1.0f, 1e-3f);
    EXPECT_NEAR(c.x - b.x, 1.0f, 1e-3f);
    EXPECT_NEAR(a.y, c.y, 1e-3f);
    EXPECT_GT(Body(parts[2]).Velocity().x, 0.5f);

    // Breaking the right joint frees the right part at once; the left two stay one piece.
    joints[1]->Break();
    Body(parts[2]).SetVelocity({0, 0, 5});
    Frames(5);
    EXPECT_GT(parts[2]->transform().Position().z, 0.4f);
    EXPECT_NEAR(parts[0]->transform().Position().z, 0.0f, 0.02f);
    EXPECT_NEAR(parts[1]->transform().Position().x - parts[0]->transform().Position().x, 1.0f, 1e-3f);

    // Destroying the last joint lets the other two go their own ways too.
    eng::Destroy(joints[0]);
    Frames(1);
    Body(parts[0]).SetVelocity({0, 0, -5});
    Frames(5);
    EXPECT_LT(parts[0]->transform().Position().z, -0.4f);
    EXPECT_GT(parts[1]->transform().Position().z, -0.15f);  // not dragged along
}

TEST_F(FixedJointTest, APartsOwnCollisionsStillNameThePart) {
    eng::GameObject* ground = Ground();
    std::vector<eng::FixedJoint*> joints;
    std::vector<eng::GameObject*> parts = Bullet(joints);
    parts[0]->transform().SetPosition({-1, 3, 0});  // the left end lower: it lands first
    Frames(100);
    ASSERT_FALSE(Log(ground).lines.empty());
    EXPECT_EQ(Log(ground).lines.front(), "hit:Part0");
    EXPECT_EQ(Log(parts[0]).lines.front(), "hit:Ground");
    EXPECT_EQ(Log(ground).collisions.front().thisCollider, "Ground");
}

}  // namespace
}  // namespace physics_test
