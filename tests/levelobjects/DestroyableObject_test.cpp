/*
 * Checks a group of crates welded by joints: what breaks it, and what happens to its parts
 * afterwards. A break destroys the joints and the group component at once and turns the parts into
 * scene roots, while the group's root object stays alive. The parts become active only after a
 * short wait that is tied to that root. Tests therefore hold references, not the raw `group`
 * pointer, to learn whether the group survived.
 */
#include "levelobjects/DestroyableObject.h"

#include <gtest/gtest.h>

#include "levelobjects/LevelObjectsFixture.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"

namespace levelobjects_test {
namespace {

using brawl::DestroyableObject;
using brawl::InteractableObject;

// Supplies a settled stack and a tagged box to drop on it. `group` always points at the stack
// built last and dangles once that stack breaks, so take a Ref before anything can hit it.
class DestroyableObjectTest : public LevelObjectsTest {
protected:
    // The stack on the ground, settled.
    eng::GameObject* Stack() {
        Ground();
        eng::GameObject* stack = Spawn("templates/Stack", {0, 0, 0});
        group = stack->GetComponent<DestroyableObject>();
        // A few frames let the bodies come to rest before a test measures or hits them.
        Frames(5);
        return stack;
    }
    // A box of the given tag dropped onto the top of the stack from just above it.
    eng::GameObject* DropOnStack(const std::string& tag) {
        eng::GameObject* box = scene->CreateObject("Falling");
        box->SetTag(tag);
        // The top crate reaches up to about 3 and the box's underside starts at 3.7, so the box
        // falls freely before it touches the stack.
        box->transform().SetPosition({0, 4.0f, 0});
        box->AddComponent<eng::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        box->AddComponent<eng::Rigidbody>();
        return box;
    }
    // A break destroys the component, which empties the reference; the root object is not what is
    // tested here.
    static bool Broken(const eng::Ref<DestroyableObject>& ref) { return !ref; }

    DestroyableObject* group = nullptr;
};

TEST_F(DestroyableObjectTest, CollectsItsPartsAndJointsAtCreation) {
    eng::GameObject* stack = Stack();
    ASSERT_NE(group, nullptr);
    // Three parts in a row need two joints, one between each pair of neighbours.
    EXPECT_EQ(group->interactableObjects.size(), 3u);
    EXPECT_EQ(group->joints.size(), 2u);
    EXPECT_TRUE(group->IsEnabled());
    EXPECT_EQ(group->leadRigidbody.Get(),
              stack->transform().Find("Bottom")->gameObject().GetComponent<eng::Rigidbody>());
    EXPECT_NEAR(stack->transform().Find("Top")->Position().y, 2.5f, 0.05f) << "the welded stack stands";
}

TEST_F(DestroyableObjectTest, WhatBreaksTheGroup) {
    struct Case {
        const char* tag;
        bool canDestroyByObstacle;
        bool enabled;
        bool breaks;
    };
    // An interactable tag breaks the group whatever the obstacle flag says, an obstacle needs the
    // flag, and other tags do nothing. A disabled group withstands both.
    const Case cases[] = {
        {"InteractableObject", false, true, true},
        {"Obstacle", false, true, false},
        {"Obstacle", true, true, true},
        {"Untagged", true, true, false},
        {"InteractableObject", true, false, false},  // held ready by the boss
        {"Obstacle", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.canDestroyByObstacle ? " obstacle-breakable" : "") +
                     (c.enabled ? "" : " disabled"));
        eng::GameObject* stack = Stack();
        group->CanDestroyByObstacle = c.canDestroyByObstacle;
        group->SetIsEnabled(c.enabled);
        // Taken before the drop, because the raw pointer cannot tell whether the component still
        // exists.
        eng::Ref<DestroyableObject> ref(group);
        eng::GameObject* box = DropOnStack(c.tag);
        Frames(50);
        EXPECT_EQ(Broken(ref), c.breaks);
        // After a break the part has to be looked up in the scene, as it is no longer below the
        // stack. A failed lookup yields null for the assertion instead of a dereference.
        eng::Transform* top = c.breaks
                                  ? scene->Find("Top") != nullptr ? &scene->Find("Top")->transform() : nullptr
                                  : stack->transform().Find("Top");
        ASSERT_NE(top, nullptr) << "the part is a root of the scene after a break, a child before";
        EXPECT_EQ(top->Parent() == nullptr, c.breaks);
        eng::Destroy(stack);
        eng::Destroy(box);
        // Destroying the stack takes along only parts that are still its children. Freed ones must
        // go one by one, or the next case would find an old "Top" by name.
        if (c.breaks) {
            for (const char* part : {"Bottom", "Middle", "Top"}) eng::Destroy(scene->Find(part));
        }
        eng::Destroy(scene->Find("Ground"));
        // Lets the removals finish before the next case builds its own ground and stack.
        Frames(1);
    }
}

TEST_F(DestroyableObjectTest, PartsOfTheSameGroupKnockingTogetherDoNotBreakIt) {
    // A loose crate of the group (no joint) falls onto the welded ones: both sides are the group's own.
    Write("templates/Stack.json",
          std::string(kStack).replace(
              std::string(kStack).rfind("]}"), 0,
              R"(, {"template": "templates/Crate", "name": "Loose", "position": [0, 4, 0]})"));
    eng::GameObject* stack = Stack();
    eng::Ref<DestroyableObject> ref(group);
    // The loose crate counts as a part although it has no joint: four parts, still two joints.
    ASSERT_EQ(group->interactableObjects.size(), 4u);
    Frames(50);
    ASSERT_FALSE(Broken(ref));
    eng::Transform* loose = stack->transform().Find("Loose");
    ASSERT_NE(loose, nullptr) << "still a part under the root";
    // The top crate is centred at 2.5 and crates are one unit high, so one resting on it is
    // centred at 3.5.
    EXPECT_NEAR(loose->Position().y, 3.5f, 0.1f) << "it landed on the top crate";
    EXPECT_EQ(group->joints.size(), 2u);
    for (const auto& joint : group->joints) EXPECT_TRUE(joint) << "no joint was destroyed";
}

TEST_F(DestroyableObjectTest, BreakFreesThePartsAndActivatesThem150MillisecondsLater) {
    eng::GameObject* stack = Stack();
    // Both lists are copied, since the group that owns them is destroyed by the break.
    std::vector<eng::Ref<InteractableObject>> parts = group->interactableObjects;
    std::vector<eng::Ref<eng::FixedJoint>> joints = group->joints;
    eng::Ref<DestroyableObject> ref(group);
    const glm::vec3 topBefore = stack->transform().Find("Top")->Position();
    group->DestroyJoints();
    group->DestroyJoints();  // a second hit in the same frame finds nothing left to do
    EXPECT_FALSE(ref) << "the breaking logic is gone";
    EXPECT_TRUE(stack->IsAlive()) << "the group's root object stays";
    for (const auto& joint : joints) EXPECT_FALSE(joint);
    for (const auto& part : parts) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->transform().Parent(), nullptr);
        EXPECT_FALSE(part->IsActive());
    }
    EXPECT_EQ(parts[2]->transform().Position(), topBefore) << "detached keeping its world placement";

    int frames = 0;
    // Counts the frames until the first part turns active. The limit of 50 makes a missing
    // activation fail the checks below instead of looping forever.
    while (!parts[0]->IsActive() && frames < 50) {
        Frames(1);
        ++frames;
    }
    const float seconds = static_cast<float>(frames) * eng::Time::FixedDeltaTime;
    // 0.15 s is 7.5 frames of 0.02 s, so activation falls on the 8th frame, at 0.16 s. The upper
    // bound would reject a 9th, at 0.18 s.
    EXPECT_GE(seconds, 0.15f - 1e-4f);
    EXPECT_LE(seconds, 0.17f + 1e-4f);
    // The wait is shared, so the other parts must be active in the same frame as the first.
    for (const auto& part : parts) {
        EXPECT_TRUE(part->IsActive());
        EXPECT_EQ(Look(*part),
                  std::make_pair(std::string("materials/Warm"), std::string("materials/WarmBand")));
    }
    EXPECT_EQ(CountNamed("Puff"), 0) << "parts freed by a break turn active without the hit effect";
}

TEST_F(DestroyableObjectTest, WaitEndsOnlyWithTheRootAndALostPartDoesNotStopTheOthers) {
    {
        eng::GameObject* stack = Stack();
        std::vector<eng::Ref<InteractableObject>> parts = group->interactableObjects;
        group->DestroyJoints();
        // Two frames are 0.04 s, well inside the 0.15 s wait, so the root goes while the
        // activation is still pending.
        Frames(2);
        eng::Destroy(stack);
        Frames(20);
        for (const auto& part : parts) {
            ASSERT_TRUE(part) << "the parts left the root before it went";
            EXPECT_FALSE(part->IsActive()) << "the root's end cancels the activation";
        }
        // The parts outlive the root and have to be removed by hand, together with the ground,
        // before the second half builds a new stack.
        for (const auto& part : parts) eng::Destroy(&part->gameObject());
        eng::Destroy(scene->Find("Ground"));
        Frames(1);
    }
    eng::GameObject* stack = Stack();
    std::vector<eng::Ref<InteractableObject>> parts = group->interactableObjects;
    group->DestroyJoints();
    // Removes the middle part during the wait, so the activation meets an empty reference between
    // two live ones.
    eng::Destroy(&parts[1]->gameObject());
    Frames(20);
    EXPECT_TRUE(stack->IsAlive());
    EXPECT_TRUE(parts[0]->IsActive());
    EXPECT_FALSE(parts[1]);
    EXPECT_TRUE(parts[2]->IsActive());
}

TEST_F(DestroyableObjectTest, ThrownCrateBreaksTheStackAndThePartsFallApart) {
    eng::GameObject* stack = Stack();
    eng::Ref<DestroyableObject> ref(group);
    eng::GameObject* thrown = Spawn("templates/Crate", {-6, 2.5f, 0});
    // The crate starts level with the top one and six units to its left. At 15 units a second it
    // arrives within 0.4 s, which leaves half of the 0.8 s run for the break, the activation wait
    // and the fall.
    thrown->GetComponent<eng::Rigidbody>()->SetVelocity({15, 1, 0});
    Frames(40);
    EXPECT_FALSE(ref);
    // No part stays behind under the root after the break.
    EXPECT_EQ(stack->transform().ChildCount(), 0);
    eng::GameObject* top = scene->Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_GT(top->transform().Position().x, 0.2f) << "the top crate flew off on its own";
    EXPECT_TRUE(top->GetComponent<InteractableObject>()->IsActive());
}

}  // namespace
}  // namespace levelobjects_test
