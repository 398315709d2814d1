#include "levelobjects/LoosePieces.h"

#include <gtest/gtest.h>

#include "levelobjects/DestroyableObject.h"
#include "levelobjects/LevelObjectsFixture.h"
#include "platform/physics/Rigidbody.h"

namespace levelobjects_test {
namespace {

using brawl::DestroyableObject;
using brawl::InteractableObject;
using brawl::LoosePieces;

class LoosePiecesTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        Write(
            "settings/GameSettings.json",
            R"({"LevelSettings": {"CalmObjectWeight": 7, "MaxLoosePieces": 4, "LoosePieceFadeTime": 0.2}})");
        brawl::GameSettings::Unload();
        Ground();
    }
    // A stack of three crates broken where it stands, its parts left to settle.
    std::vector<eng::Ref<InteractableObject>> BreakAStack(float x) {
        eng::GameObject* stack = Spawn("templates/Stack", {x, 0, 0});
        auto* group = stack->GetComponent<DestroyableObject>();
        Frames(5);
        std::vector<eng::Ref<InteractableObject>> parts = group->interactableObjects;
        group->DestroyJoints();
        Frames(60);
        return parts;
    }
    static int Alive(const std::vector<eng::Ref<InteractableObject>>& parts) {
        int n = 0;
        for (const auto& p : parts) n += p ? 1 : 0;
        return n;
    }
};

// Beyond the cap the oldest pieces lying still fade away; a piece in someone's hand is passed over.
TEST_F(LoosePiecesTest, BeyondTheCapTheOldestPiecesAtRestFadeAway) {
    const auto first = BreakAStack(-6.0f);
    EXPECT_EQ(LoosePieces::Count(), 3) << "under the cap all stay";
    eng::GameObject* hand = scene->CreateObject("Hand");
    first[0]->transform().SetParent(&hand->transform(), true);
    first[0]->rigidbody->SetIsKinematic(true);

    const auto second = BreakAStack(0.0f);
    Frames(20);  // the fade
    EXPECT_EQ(Alive(first), 1) << "the two oldest at rest faded; the held one was passed over";
    EXPECT_TRUE(first[0]) << "the one in the hand stays";
    EXPECT_EQ(Alive(second), 3);
    EXPECT_EQ(LoosePieces::Count(), 4);

    const auto third = BreakAStack(6.0f);
    Frames(20);
    EXPECT_EQ(Alive(second), 0) << "then the next oldest, in order";
    EXPECT_EQ(Alive(third), 3);
    EXPECT_TRUE(first[0]);
    EXPECT_EQ(LoosePieces::Count(), 4);
}

// A piece fading is not there to grab any more, and is gone once its fade is over.
TEST_F(LoosePiecesTest, AFadingPieceCannotBeGrabbedAndIsThenRemoved) {
    const auto parts = BreakAStack(0.0f);
    InteractableObject* piece = parts[1].Get();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->IsActive());
    piece->FadeAway(0.2f);
    EXPECT_FALSE(piece->IsActive());
    EXPECT_TRUE(piece->rigidbody->IsKinematic()) << "it stops where it lies";
    Frames(12);
    EXPECT_FALSE(parts[1]);
}

}  // namespace
}  // namespace levelobjects_test
