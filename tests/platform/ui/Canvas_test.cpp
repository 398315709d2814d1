// The canvas scaler, canvas-to-screen mapping, draw order of the tree and of canvases, and the alpha of
// nested transparency groups, on live scene objects.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::UITestScene;

// Checks canvas scaling as plain arithmetic first, then through live nodes that the shared fixture
// places under its canvas. The two scale tests call the static ScaleFor and need no scene. The
// scene tests set up nodes, then read either their screen rectangles or the quads that BuildAll
// writes into a draw list. That list holds the state of the last build, so a changed tree, sort
// order or alpha shows up only after another BuildAll.
class CanvasTest : public UITestScene {};

TEST(CanvasScale, MatchBlendsWidthAndHeightInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
        glm::vec2 canvasSize;
    };
    const glm::vec2 ref(1080.0f, 1920.0f);
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f, {1080, 1920}},  // the reference itself
        {{1080, 1920}, 1.0f, 1.0f, {1080, 1920}},
        {{540, 960}, 0.3f, 0.5f, {1080, 1920}},             // same shape, half size: any match
        {{1080, 2340}, 0.0f, 1.0f, {1080, 2340}},           // a taller phone keeps the width
        {{1080, 2340}, 1.0f, 1.21875f, {886.1538f, 1920}},  // ... or the height
        {{1536, 2048}, 0.0f, 1.422222f, {1080, 1440}},      // a 3:4 tablet
        {{1536, 2048}, 1.0f, 1.066667f, {1440, 1920}},
        {{1536, 2048}, 0.5f, 1.231711f, {1247.05f, 1662.73f}},  // geometric mean of the two
        {{2160, 960}, 0.5f, 1.0f, {2160, 960}},             // twice as wide, half as tall: log blend gives 1
        {{1080, 2340}, 7.0f, 1.21875f, {886.1538f, 1920}},  // match beyond 1 is taken as 1
    };
    for (const Case& c : cases) {
        const float s = eng::Canvas::ScaleFor(c.screen, ref, c.match);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The canvas size in its own units is the screen divided by the scale, so 2340 / 1.21875
        // gives back the reference height of 1920.
        const glm::vec2 size = c.screen / s;
        EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f);
    }
}

TEST(CanvasScale, ExpandFitsTheReferenceInsideEveryShapeAndShrinkCoversIt) {
    using Mode = eng::Canvas::ScreenMatchMode;
    struct Case {
        glm::vec2 screen;
        Mode mode;
        float scale;
        glm::vec2 canvasSize;
    };
    const glm::vec2 ref(1080.0f, 1920.0f);
    const Case cases[] = {
        {{540, 960}, Mode::Expand, 0.5f, {1080, 1920}},  // the reference's own shape: as every mode
        {{540, 960}, Mode::Shrink, 0.5f, {1080, 1920}},
        {{540, 1260}, Mode::Expand, 0.5f, {1080, 2520}},  // 9:21: the width fits, the canvas grows taller
        {{720, 960}, Mode::Expand, 0.5f, {1440, 1920}},   // 3:4: the height fits, the canvas grows wider
        {{960, 720}, Mode::Expand, 0.375f, {2560, 1920}},
        {{1280, 720}, Mode::Expand, 0.375f, {3413.333f, 1920}},  // 16:9 landscape
        {{1280, 720}, Mode::Shrink, 1280.0f / 1080.0f, {1080, 607.5f}},
        {{540, 1260}, Mode::Shrink, 0.65625f, {822.857f, 1920}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.screen.x)) + "x" +
                                 std::to_string(static_cast<int>(c.screen.y)) + " " +
                                 std::string(eng::EnumName(c.mode));
        // The match value belongs to the blend only: the modes ignore it.
        for (const float match : {0.0f, 0.5f, 1.0f}) {
            const float s = eng::Canvas::ScaleFor(c.screen, ref, c.mode, match);
            EXPECT_NEAR(s, c.scale, 1e-4f) << what << " match " << match;
            const glm::vec2 size = c.screen / s;
            EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f) << what;
            EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f) << what;
        }
    }
    // With the mode given explicitly, match counts again: 1 selects the height ratio, 720 / 1920.
    EXPECT_FLOAT_EQ(eng::Canvas::ScaleFor({1280, 720}, ref, Mode::MatchWidthOrHeight, 1.0f), 0.375f)
        << "the blend as before";
}

TEST_F(CanvasTest, AnExpandCanvasKeepsCornerNodesInTheScreenCornersAndCentredOnesWhole) {
    canvas->screenMatchMode = eng::Canvas::ScreenMatchMode::Expand;
    eng::UIRect* corner = Node("corner", nullptr, {-20, -20}, {200, 100}, {1, 1});
    // The pivot matches the top-right anchor, so the -20 offsets run from the canvas corner to the
    // node's own corner. Another pivot would shift the edges by part of the 200x100 size.
    corner->SetPivot({1, 1});
    eng::UIRect* card = Node("card", nullptr, {0, 0}, {1000, 1800});
    // One screen is narrower than the reference shape and two are wider, so both the width and the
    // height get to decide the scale.
    for (const glm::vec2 screen : {glm::vec2(540, 1260), glm::vec2(1280, 720), glm::vec2(960, 720)}) {
        eng::Canvas::SetScreenSize(screen);
        const float s = canvas->ScaleFactor();
        const glm::vec4 c = corner->ScreenRect();
        // Margins are canvas units and shrink with the scale: at 540x1260 the scale is 0.5, so the
        // right edge lies at 530 and the top edge at 10.
        EXPECT_NEAR(c.z, screen.x - 20.0f * s, 1e-2f) << screen.x;
        EXPECT_NEAR(c.y, 20.0f * s, 1e-2f) << screen.x;
        const glm::vec4 r = card->ScreenRect();
        // The 1000x1800 card is smaller than the 1080x1920 reference, and an Expand canvas is
        // never smaller than the reference on either axis, so the card must stay on screen.
        EXPECT_GE(r.x, 0.0f) << screen.x;
        EXPECT_GE(r.y, 0.0f) << screen.x;
        EXPECT_LE(r.z, screen.x) << screen.x;
        EXPECT_LE(r.w, screen.y) << screen.x;
    }
}

TEST_F(CanvasTest, CanvasUnitsMapToScreenWithYDown) {
    eng::Canvas::SetScreenSize({540.0f, 960.0f});  // scale 0.5
    eng::UIRect* r = Node("corner", nullptr, {0, 0}, {100, 200}, {0, 0});
    r->SetPivot({0, 0});
    // ScreenRect holds left, top, right and bottom in x, y, z and w, with y growing downwards. The
    // node's 200 units of height become 100 pixels, from 860 to 960.
    const glm::vec4 s = r->ScreenRect();
    EXPECT_FLOAT_EQ(s.x, 0.0f);
    EXPECT_FLOAT_EQ(s.z, 50.0f);
    EXPECT_FLOAT_EQ(s.y, 860.0f);  // bottom-left corner of the canvas is the screen's bottom
    EXPECT_FLOAT_EQ(s.w, 960.0f);
    EXPECT_TRUE(r->ContainsScreenPoint({25.0f, 900.0f}));
    EXPECT_FALSE(r->ContainsScreenPoint({25.0f, 800.0f}));
    // The way back flips y before dividing by the scale: (960 - 860) / 0.5 = 200.
    const glm::vec2 back = canvas->ScreenToCanvasPoint({50.0f, 860.0f});
    EXPECT_NEAR(back.x, 100.0f, 1e-3f);
    EXPECT_NEAR(back.y, 200.0f, 1e-3f);
}

// Lists the name of the object behind each quad, in draw order from back to front. Quads refer to
// their owner by a handle, so one that no longer resolves gives "?" instead of a null access.
std::vector<std::string> OwnerNames(const eng::UIDrawList& list) {
    std::vector<std::string> names;
    for (const auto& q : list.Quads()) {
        auto* c = static_cast<eng::Component*>(eng::Object::Resolve(q.owner));
        names.push_back(c != nullptr ? c->gameObject().Name() : "?");
    }
    return names;
}

TEST_F(CanvasTest, DrawOrderFollowsSiblingOrderParentsUnderChildren) {
    eng::UIRect* a = Node("A", nullptr, {0, 0}, {100, 100});
    eng::UIRect* a1 = Node("A1", &a->gameObject(), {0, 0}, {50, 50});
    eng::UIRect* b = Node("B", nullptr, {0, 0}, {100, 100});
    eng::UIRect* c = Node("C", nullptr, {0, 0}, {100, 100});
    for (eng::UIRect* node : {a, a1, b, c}) node->gameObject().AddComponent<eng::Image>();
    eng::UIDrawList list;
    eng::Canvas::BuildAll(list);
    EXPECT_EQ(OwnerNames(list), (std::vector<std::string>{"A", "A1", "B", "C"}));

    c->transform().SetAsFirstSibling();  // C goes to the back
    a->gameObject().SetActive(false);    // and A with its child disappears
    // The same list is passed again and must hold only the new quads, so BuildAll has to replace
    // the earlier contents.
    eng::Canvas::BuildAll(list);
    EXPECT_EQ(OwnerNames(list), (std::vector<std::string>{"C", "B"}));
}

TEST_F(CanvasTest, CanvasesDrawBySortOrder) {
    eng::GameObject* topObject = scene->CreateObject("Top");
    auto* top = topObject->AddComponent<eng::Canvas>();
    top->sortOrder = 5;
    Node("OnTop", topObject, {0, 0}, {10, 10})->gameObject().AddComponent<eng::Image>();
    Node("Below", nullptr, {0, 0}, {10, 10})->gameObject().AddComponent<eng::Image>();
    eng::UIDrawList list;
    eng::Canvas::BuildAll(list);
    EXPECT_EQ(OwnerNames(list), (std::vector<std::string>{"Below", "OnTop"}));
    // Only the sort order changes here, so the swapped result cannot come from the order in which
    // the objects were created.
    top->sortOrder = -1;
    eng::Canvas::BuildAll(list);
    EXPECT_EQ(OwnerNames(list), (std::vector<std::string>{"OnTop", "Below"}));
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTree) {
    eng::UIRect* outer = Node("Outer", nullptr, {0, 0}, {100, 100});
    outer->gameObject().AddComponent<eng::CanvasGroup>()->SetAlpha(0.5f);
    eng::UIRect* inner = Node("Inner", &outer->gameObject(), {0, 0}, {100, 100});
    auto* innerGroup = inner->gameObject().AddComponent<eng::CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    auto* image =
        Node("Image", &inner->gameObject(), {0, 0}, {100, 100})->gameObject().AddComponent<eng::Image>();
    image->SetColor({1.0f, 0.5f, 0.25f, 0.8f});
    auto* sibling =
        Node("Sibling", &outer->gameObject(), {300, 0}, {10, 10})->gameObject().AddComponent<eng::Image>();
    (void)sibling;

    eng::UIDrawList list;
    eng::Canvas::BuildAll(list);
    // Outer and Inner carry a group but no image, so they add no quads. The assertion also guards
    // the indexing below.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_NEAR(list.Quads()[0].color.w, 0.2f, 1e-6f);  // 0.8 * 0.5 * 0.5
    EXPECT_NEAR(list.Quads()[0].color.y, 0.5f, 1e-6f);  // colour untouched
    EXPECT_NEAR(list.Quads()[1].color.w, 0.5f, 1e-6f);  // only the outer group

    innerGroup->SetAlpha(0.0f);  // invisible: no quad, yet it still catches the pointer
    eng::Canvas::BuildAll(list);
    EXPECT_EQ(list.Size(), 1u);
    // Sibling sits 300 units to the side and does not cover this point, so the pick has to find
    // the invisible image itself.
    EXPECT_EQ(eng::UIInput::PickObject(uitest::Centre(*image->Rect())), &image->gameObject());
}

}  // namespace
