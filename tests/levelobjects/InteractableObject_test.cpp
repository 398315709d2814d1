/*
 * Checks a single interactable crate: the state it starts in, the materials that show that state,
 * the hit effect, the throwing flag and the physics calls. The tests write the state through
 * SetIsActive or HitActivation and read the look back as a pair of material names. Only
 * HitActivation is expected to spawn an effect, and only when it changes the state. Optional
 * references such as the renderers and the animator may be empty, in which case the calls still
 * work and skip that part.
 */
#include "levelobjects/InteractableObject.h"

#include <gtest/gtest.h>

#include "levelobjects/LevelObjectsFixture.h"
#include "platform/anim/Animator.h"

namespace levelobjects_test {
namespace {

using brawl::InteractableObject;

class InteractableObjectTest : public LevelObjectsTest {};

TEST_F(InteractableObjectTest, CopyStartsInItsTemplateStateWithTheCalmWeight) {
    // Replacing zero characters inserts the field before the first "TypeName" key, so this
    // template differs from the plain crate only in its starting state.
    Write("templates/LitCrate.json", std::string(kCrate).replace(std::string(kCrate).find("\"TypeName\""), 0,
                                                                 "\"IsActiveAtStart\": true, "));
    auto* grey = Spawn("templates/Crate", {0, 0, 0})->GetComponent<InteractableObject>();
    auto* lit = Spawn("templates/LitCrate", {3, 0, 0})->GetComponent<InteractableObject>();
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(lit, nullptr);
    EXPECT_FALSE(grey->IsActive());
    EXPECT_EQ(Look(*grey), std::make_pair(std::string("materials/Grey"), std::string("materials/Grey")));
    EXPECT_TRUE(lit->IsActive());
    EXPECT_EQ(Look(*lit), std::make_pair(std::string("materials/Warm"), std::string("materials/WarmBand")));
    ASSERT_TRUE(grey->HasBody());
    EXPECT_FLOAT_EQ(grey->rigidbody->Mass(), 7.0f) << "LevelSettings.CalmObjectWeight";
}

TEST_F(InteractableObjectTest, WritingTheStateSwapsTheLookOfTargetOrElseTarget2) {
    auto* crate = Spawn("templates/Crate", {0, 0, 0})->GetComponent<InteractableObject>();
    crate->SetIsActive(true);
    EXPECT_EQ(Look(*crate), std::make_pair(std::string("materials/Warm"), std::string("materials/WarmBand")));
    // Switching off has to restore both materials, not just the first.
    crate->SetIsActive(false);
    EXPECT_EQ(Look(*crate), std::make_pair(std::string("materials/Grey"), std::string("materials/Grey")));

    // Without `target` the blend-shape model's renderer shows the state.
    crate->target2 = crate->target;
    // Moving the same renderer to `target2` and emptying `target` lets the unchanged crate prove
    // that the second reference is used as the fallback.
    crate->target.Reset();
    crate->SetIsActive(true);
    EXPECT_EQ(Look(*crate).first, "materials/Warm");

    // With neither, only the state changes.
    crate->target2.Reset();
    crate->SetIsActive(false);
    EXPECT_FALSE(crate->IsActive());
    // With no renderer to write to, the crate keeps the look from the last change, even though its
    // state is now inactive.
    EXPECT_EQ(Look(*crate).first, "materials/Warm");
}

TEST_F(InteractableObjectTest, HitActivationSpawnsTheEffectOnlyWhenItActivates) {
    eng::GameObject* object = Spawn("templates/Crate", {2, 0, -1});
    auto* crate = object->GetComponent<InteractableObject>();
    // Turned by one radian about y, so an effect that copied the object's rotation would fail the
    // identity check below.
    object->transform().SetRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f)));
    crate->HitActivation();
    EXPECT_TRUE(crate->IsActive());
    EXPECT_EQ(Look(*crate).first, "materials/Warm");
    ASSERT_EQ(CountNamed("Puff"), 1);
    eng::GameObject* puff = scene->Find("Puff");
    EXPECT_EQ(puff->transform().Position(), glm::vec3(2, 0, -1));
    // glm takes w first, so this is the identity rotation.
    EXPECT_EQ(puff->transform().Rotation(), glm::quat(1, 0, 0, 0))
        << "the effect is not turned with the object";

    // The crate is active already, so the second hit changes nothing and the count stays at one.
    crate->HitActivation();
    EXPECT_EQ(CountNamed("Puff"), 1) << "an active object spawns no effect";
}

TEST_F(InteractableObjectTest, ThrowAndDropDriveTheThrowingFlag) {
    // One idle state is enough here, because the test reads the parameter itself and not an
    // animation.
    Write("animators/Crate.json", R"({"parameters": [{"name": "Throwing", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})");
    auto* crate = Spawn("templates/Crate", {0, 0, 0})->GetComponent<InteractableObject>();
    crate->Throw();  // no animator: nothing to drive, nothing breaks
    auto* animator = crate->gameObject().AddComponent<eng::Animator>();
    animator->controller = db->Load<eng::AnimatorController>("animators/Crate");
    // The crate does not pick up the added animator by itself in this test; the reference is set
    // by hand.
    crate->animator = animator;
    crate->Throw();
    EXPECT_TRUE(animator->GetBool("Throwing"));
    crate->Drop();
    EXPECT_FALSE(animator->GetBool("Throwing"));
}

TEST_F(InteractableObjectTest, BodyQuestionsAreAnsweredFromTheRigidbody) {
    Ground();
    auto* crate = Spawn("templates/Crate", {0, 0.5f, 0})->GetComponent<InteractableObject>();
    Frames(2);
    EXPECT_NEAR(crate->BodyPosition().y, 0.5f, 0.05f);
    // The centre is one unit to the left at the crate's own height and well inside the radius of
    // 5, so the push is mainly along +x, the axis checked below.
    crate->AddExplosionForce(2000.0f, {-1, 0.5f, 0}, 5.0f);
    // The force shows as movement only after physics steps have run.
    Frames(5);
    EXPECT_GT(crate->rigidbody->Position().x, 0.05f) << "pushed away from the centre";
}

}  // namespace
}  // namespace levelobjects_test
