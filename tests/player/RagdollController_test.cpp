// The ragdoll template on real physics: it lies still (kinematic) until switched on, then falls and takes
// impulses; switching also hands the pose between its own animator and physics.

#include "PlayerFixture.h"
#include "platform/anim/Animator.h"
#include "platform/tween/TransformTweens.h"

namespace player_test {
namespace {

using brawl::RagdollController;

class RagdollTest : public PlayerTest {
protected:
    RagdollController& Spawn(glm::vec3 at) {
        auto source = db->Load<eng::Template>("templates/player/HeroRagdoll");
        eng::GameObject* object = eng::Instantiate(*source, at, glm::quat(1, 0, 0, 0));
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<RagdollController>();
    }
};

TEST_F(RagdollTest, IsCollectedAtCreationAndHeldStillUntilSwitchedOn) {
    RagdollController& doll = Spawn({0.0f, 2.0f, 0.0f});
    EXPECT_FALSE(doll.IsActive());
    ASSERT_EQ(doll.Rigidbodies().size(), 1u) << "the parts move as one body";
    EXPECT_EQ(doll.Colliders().size(), 10u) << "body, head, arms, hands, legs, feet";
    ASSERT_TRUE(doll.Bone);
    EXPECT_EQ(doll.Bone->gameObject().Name(), "Model");
    Frames(30);
    EXPECT_NEAR(doll.Bone->Position().y, 2.0f, 1e-4f) << "kinematic: gravity does nothing";

    doll.SetIsActive(true);
    EXPECT_TRUE(doll.IsActive());
    Frames(60);
    EXPECT_LT(doll.Bone->Position().y, 1.0f) << "physical: it falls";
    EXPECT_GT(doll.Bone->Position().y, -0.5f) << "onto the ground";
}

TEST_F(RagdollTest, SwitchingHandsThePoseBetweenItsAnimatorAndPhysics) {
    RagdollController& doll = Spawn({0.0f, 0.0f, 0.0f});
    auto* animator = doll.gameObject().AddComponent<eng::Animator>();
    doll.Switch(true);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(doll.Rigidbodies().front()->IsKinematic());
    doll.Switch(false);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(doll.Rigidbodies().front()->IsKinematic());
}

TEST_F(RagdollTest, AnImpulseStopsItsTweensAndPushesEveryBodyAlike) {
    RagdollController& doll = Spawn({0.0f, 0.0f, 0.0f});
    eng::Tween lift = eng::Tweens::Move(doll.transform(), {0.0f, 5.0f, 0.0f}, 2.0f);
    Frames(2);
    ASSERT_TRUE(lift.IsActive());
    doll.SetIsActive(true);
    doll.AddForceAtPoint({8.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});  // the point changes nothing
    EXPECT_FALSE(lift.IsActive());
    Frames(1);
    // 8 N s on 4 kg: 2 units per second along x, whatever point was named.
    EXPECT_NEAR(doll.Rigidbodies().front()->Velocity().x, 2.0f, 0.15f);
    EXPECT_NEAR(doll.Rigidbodies().front()->AngularVelocity().y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace player_test
