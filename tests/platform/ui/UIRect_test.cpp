// Rectangle layout: anchors, pivot, anchored position and size delta inside a parent, run-time size and
// position changes, and hit tests through scale and rotation.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/UITestScene.h"

namespace {

using uitest::UITestScene;

class UIRectTest : public UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        // Parent 1000 x 500 at the canvas centre: canvas rect (40, 710) - (1040, 1210).
        parent = Node("Parent", nullptr, {0, 0}, {1000, 500});
    }
    eng::UIRect* parent = nullptr;
};

TEST_F(UIRectTest, ChildRectFromAnchorsPivotPositionAndSize) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec4 expected;  // canvas units x0, y0, x1, y1
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 590, 985}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {50, 730, 150, 780}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {930, 1140, 1030, 1190}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {50, 730, 1030, 1190}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {40, 1140, 1040, 1200}},
        {"pivot at the left edge",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {200, 100},
         {540, 910, 740, 1010}},
        {"half-width column", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {40, 710, 540, 1210}},
    };
    eng::UIRect* child = Node("Child", &parent->gameObject(), {0, 0}, {0, 0});
    for (const Case& c : cases) {
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetAnchoredPosition(c.position);
        child->SetSizeDelta(c.sizeDelta);
        const glm::vec4 r = child->CanvasRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.z, c.expected.z, 1e-3f) << c.what;
        EXPECT_NEAR(r.w, c.expected.w, 1e-3f) << c.what;
    }
}

TEST_F(UIRectTest, RunTimeSizeAndPositionFollowTheParent) {
    eng::UIRect* child = Node("Child", &parent->gameObject(), {0, 0}, {0, 0});
    child->SetAnchors({0, 0}, {1, 0});  // stretched horizontally
    child->SetSize({600, 80});
    EXPECT_FLOAT_EQ(child->SizeDelta().x, -400.0f);
    EXPECT_EQ(child->Size(), glm::vec2(600, 80));

    parent->SetSize({1200, 500});  // the parent grows: the stretched child grows with it
    EXPECT_EQ(child->Size(), glm::vec2(800, 80));

    child->SetCanvasPosition({100, 200});  // the pivot lands on a canvas point
    EXPECT_NEAR(child->CanvasPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(child->CanvasPosition().y, 200.0f, 1e-3f);
}

TEST_F(UIRectTest, ScaleAndRotationApplyAroundThePivot) {
    eng::UIRect* child = Node("Child", &parent->gameObject(), {0, 0}, {200, 100});
    child->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    glm::vec4 r = child->CanvasRect();
    EXPECT_NEAR(r.x, 340.0f, 1e-3f);  // 400 wide around the centre 540
    EXPECT_NEAR(r.z, 740.0f, 1e-3f);
    EXPECT_NEAR(r.w - r.y, 200.0f, 1e-3f);
    // Scaled children of a scaled parent scale too.
    eng::UIRect* grandchild = Node("Grandchild", &child->gameObject(), {50, 0}, {10, 10});
    EXPECT_NEAR(grandchild->CanvasPosition().x, 640.0f, 1e-3f);

    child->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    child->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});  // now 100 wide and 200 tall
    r = child->CanvasRect();
    EXPECT_NEAR(r.z - r.x, 100.0f, 1e-3f);
    EXPECT_NEAR(r.w - r.y, 200.0f, 1e-3f);
    // Screen centre is (540, 960); a point 80 units above the centre is inside only after the turn.
    EXPECT_TRUE(child->ContainsScreenPoint({540.0f, 880.0f}));
    EXPECT_FALSE(child->ContainsScreenPoint({620.0f, 960.0f}));
}

}  // namespace
