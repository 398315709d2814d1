// A pick-up's cycle: taken once per appearance, shrinking away, hidden until 0.5 s after the pick-up,
// growing back and then takeable again; or gone at once when it is destroyed on pick-up.

#include <gtest/gtest.h>

#include "gameplay/PickableObject.h"
#include "platform/engine/EngineTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "support/RuntimeFixture.h"

namespace {

class CountingPickable : public brawl::PickableObject {
public:
    int taken = 0;

protected:
    void PickUpAction() override { ++taken; }
};

class PickableObjectTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        eng::RegisterEngineTypes();
        eng::Time::SetTimeScale(1.0f);
        scene = &engine.CreateScene("Main");
        object = scene->CreateObject("Coin");
        object->transform().SetLocalScale(glm::vec3(2.0f));
        item = object->AddComponent<CountingPickable>();
    }
    // Runs to `seconds` after the start of the test, in 0.02 s frames.
    void RunTo(float seconds) {
        while (elapsed + 1e-4f < seconds) {
            engine.Frame(0.02f);
            elapsed += 0.02f;
        }
    }

    eng::Scene* scene = nullptr;
    eng::GameObject* object = nullptr;
    CountingPickable* item = nullptr;
    float elapsed = 0.0f;
};

TEST_F(PickableObjectTest, OneTakePerAppearanceAndTakeableAgainOnceGrownBack) {
    RunTo(0.1f);
    item->PickUp();
    EXPECT_EQ(item->taken, 1);
    struct Step {
        float at;           // seconds after the start (the pick-up was at 0.1)
        int taken;          // after a contact at that time
        float scaleAtMost;  // the item's scale then
        float scaleAtLeast;
    };
    const Step steps[] = {
        {0.2f, 1, 2.0f, 0.0f},   // shrinking
        {0.5f, 1, 0.0f, 0.0f},   // shrunk, hidden (its collider is still there)
        {0.7f, 1, 2.0f, 0.01f},  // growing back
        {1.0f, 2, 2.0f, 2.0f},   // grown back: taken again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        RunTo(step.at);
        const float scale = object->transform().LocalScale().x;
        EXPECT_LE(scale, step.scaleAtMost + 1e-4f);
        EXPECT_GE(scale, step.scaleAtLeast - 1e-4f);
        item->PickUp();
        EXPECT_EQ(item->taken, step.taken);
    }
}

TEST_F(PickableObjectTest, OneDestroyedOnPickUpIsGoneAtOnceAndCountsOnce) {
    item->isDestroyAfterPickUp = true;
    eng::Ref<eng::GameObject> ref(object);
    item->PickUp();
    item->PickUp();
    EXPECT_EQ(item->taken, 1);
    EXPECT_TRUE(item->IsUsed());
    RunTo(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(PickableObjectTest, OneDestroyedWhileHiddenNeverComesBack) {
    eng::Ref<eng::GameObject> ref(object);
    item->PickUp();
    RunTo(0.4f);
    item->DestroyObject();
    RunTo(1.5f);  // the regrow would have run by now, on a destroyed item
    EXPECT_FALSE(ref) << "destroyed, and its grow-back never ran on it";
}

}  // namespace
