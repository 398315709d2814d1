/*
 * Checks how a UI marker is placed over a point of the world, from the bare arithmetic up to a
 * component that follows a node. The first test feeds viewport coordinates straight into the
 * conversion, without a scene. The others share a fixture with a camera at a known distance, so
 * expected canvas positions can be worked out by hand. They cover the static helpers, following
 * and hiding with a node, and the stored point that takes over when there is no node.
 */
#include "hud/TransformUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace hud_test {
namespace {

using brawl::TransformUI;

constexpr glm::vec2 kCanvas{1080.0f, 1920.0f};
constexpr glm::vec2 kElement{100.0f, 50.0f};

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

// The conversion is (viewport - 0.5) times the canvas size: 0.99 across gives 0.49 * 1080 = 529.2.
TEST(TransformUIMaths, ViewportToAnchoredPositionOnTheCanvas) {
    struct Case {
        const char* what;
        glm::vec2 viewport;
        bool board;
        glm::vec2 expected;
    };
    // Pinning keeps the whole element visible, so the limits are half the canvas less half the
    // element: 540 - 50 = 490 across and 960 - 25 = 935 up. It applies only once the point itself
    // leaves the viewport, which is why 529.2 stays although it is beyond 490. Without the board,
    // -0.2 gives -0.7 * 1080 = -756.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, true, {0, 0}},
        {"bottom-left corner", {0, 0}, true, {-540, -960}},
        {"top-right corner", {1, 1}, true, {540, 960}},
        {"top-left corner", {0, 1}, false, {-540, 960}},
        {"inside near the right edge is left alone", {0.99f, 0.5f}, true, {529.2f, 0}},
        {"past the left edge, no board", {-0.2f, 0.5f}, false, {-756, 0}},
        {"past the left edge pins inside it", {-0.2f, 0.5f}, true, {-490, 0}},
        {"past the right edge", {1.3f, 0.25f}, true, {490, -480}},
        {"below the bottom edge", {0.5f, -0.1f}, true, {0, -935}},
        {"above the top edge", {0.75f, 1.5f}, true, {270, 935}},
        {"far outside a corner", {-3, 4}, true, {-490, 935}},
    };
    for (const Case& c : cases) {
        ExpectNear(TransformUI::ViewportToAnchored(c.viewport, kElement, kCanvas, c.board), c.expected,
                   c.what);
    }
}

// Builds the camera, a canvas and a marker carrying the component under test. The marker's size
// matters, because the pinned positions depend on it.
class TransformUITest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Canvas::SetScreenSize(kCanvas);
        engine.SetHeadless(true);
        scene = &engine.CreateScene("UI");
        // Camera 10 units behind the origin looking along +z, 60 degrees high: at the origin's depth the
        // view is 2 * 10 * tan(30) = 11.547 units high and 0.5625 times that wide.
        eng::GameObject* cam = scene->CreateObject("Camera");
        cam->AddComponent<eng::Camera>();
        cam->transform().SetPosition({0, 0, -10});
        canvasObject = scene->CreateObject("Canvas");
        canvasObject->AddComponent<eng::Canvas>();
        eng::GameObject* marker = scene->CreateObject("Marker", &canvasObject->transform());
        rect = marker->AddComponent<eng::UIRect>();
        rect->SetSizeDelta(kElement);
        follower = marker->AddComponent<TransformUI>();
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }

    static constexpr float kHalfHeight = 5.7735027f;            // 10 * tan(30 degrees)
    // About 3.248 units, so a point this far right of the origin lands on the right edge of the
    // screen.
    static constexpr float kHalfWidth = kHalfHeight * 0.5625f;  // at aspect 1080 / 1920

    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene* scene = nullptr;
    eng::GameObject* canvasObject = nullptr;
    eng::UIRect* rect = nullptr;
    TransformUI* follower = nullptr;
};

TEST_F(TransformUITest, WorldPointsThroughTheDrawingCamera) {
    eng::GameObject* canvasRectObject = scene->CreateObject("RootRect");
    canvasRectObject->AddComponent<eng::Canvas>();
    const eng::UIRect& canvasRect = *canvasRectObject->AddComponent<eng::UIRect>();
    ExpectNear(TransformUI::GetAnchoredPosition({0, 0, 0}, canvasRect), {0, 0}, "centre");
    ExpectNear(TransformUI::GetAnchoredPosition({kHalfWidth, kHalfHeight, 0}, canvasRect), {540, 960},
               "top-right corner");
    // At z = 10 the point is 20 units from the camera, twice the origin's distance, so the visible
    // half-width doubles. Half of kHalfWidth is then a quarter of the way to the edge: 540 / 4 =
    // 135.
    ExpectNear(TransformUI::GetAnchoredPosition({-kHalfWidth * 0.5f, 0, 10}, canvasRect), {-135, 0},
               "twice as far away, half as far from the centre");
    // This overload also takes the element's rectangle, whose size the pinning needs. Unpinned,
    // the point would be at -3 * 540 = -1620.
    ExpectNear(TransformUI::GetAnchoredPosition({-3 * kHalfWidth, 0, 0}, *rect, canvasRect, true), {-490, 0},
               "left of the screen, pinned inside the left edge");
}

TEST_F(TransformUITest, FollowsANodeAfterTheFrameAndHidesWhileItIsInactive) {
    eng::GameObject* boss = scene->CreateObject("Boss");
    boss->transform().SetPosition({0, kHalfHeight * 0.5f, 0});
    follower->SetAttachedTransform(&boss->transform());
    // The offset is in world units and is added before projection: half of kHalfWidth becomes 270
    // on the canvas, just as half of kHalfHeight becomes 480.
    follower->Offset = {kHalfWidth * 0.5f, 0, 0};
    Frames(1);
    ExpectNear(rect->AnchoredPosition(), {270, 480}, "over the boss, offset to the right");

    boss->SetActive(false);
    Frames(1);
    // Compared exactly, since a hidden marker is set to this constant and not to a computed
    // position.
    EXPECT_EQ(rect->AnchoredPosition(), TransformUI::OffScreen);
    boss->SetActive(true);
    boss->transform().SetPosition({0, 0, 0});
    Frames(1);
    ExpectNear(rect->AnchoredPosition(), {270, 0}, "back over the boss");

    // A node hidden through its parent counts as inactive too.
    eng::GameObject* hp = scene->CreateObject("HitPoint", &boss->transform());
    // Only the boss is switched off below; the child's own flag is left alone, so the follower has
    // to look at the whole parent chain.
    follower->SetAttachedTransform(&hp->transform());
    boss->SetActive(false);
    Frames(1);
    EXPECT_EQ(rect->AnchoredPosition(), TransformUI::OffScreen);
}

TEST_F(TransformUITest, StoredPointReplacesTheNodeAndForceUpdatePlacesAtOnce) {
    eng::GameObject* boss = scene->CreateObject("Boss");
    boss->transform().SetPosition({1, 2, 3});
    follower->SetAttachedTransform(&boss->transform());
    // While a node is followed, the attached position is read from that node.
    EXPECT_EQ(follower->AttachedPosition(), glm::vec3(1, 2, 3));
    // Storing a point also lets go of the node, so the two sources never compete.
    follower->SetAttachedPosition({-3 * kHalfWidth, 0, 0});
    EXPECT_EQ(follower->AttachedTransform(), nullptr);
    follower->_useScreenBoard = true;
    follower->ForceUpdate();  // before any frame: finds its rectangles itself
    ExpectNear(rect->AnchoredPosition(), {-490, 0}, "pinned to the left edge, fully visible");

    // A followed node that is destroyed leaves the stored point.
    follower->SetAttachedTransform(&boss->transform());
    eng::Destroy(boss);
    Frames(1);
    // The point stored before the node was attached again has survived, and it takes over once the
    // node is gone.
    EXPECT_EQ(follower->AttachedPosition(), glm::vec3(-3 * kHalfWidth, 0, 0));
    ExpectNear(rect->AnchoredPosition(), {-490, 0}, "the stored point again");
}

}  // namespace
}  // namespace hud_test
