// Horizontal layout: padding, spacing, alignment of the row and of each child, and controlled sizes.

#include <gtest/gtest.h>

#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITestScene.h"

namespace {

using Align = eng::HorizontalLayoutGroup::Alignment;

class HorizontalLayoutGroupTest : public uitest::UITestScene {};

TEST_F(HorizontalLayoutGroupTest, ChildrenLineUpFromThePadding) {
    // Row 600 x 100 at the canvas centre: canvas x 240..840, y 910..1010.
    eng::UIRect* row = Node("Row", nullptr, {0, 0}, {600, 100});
    auto* layout = row->gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    layout->SetPadding({20, 20, 10, 10});
    layout->SetSpacing(10);
    eng::UIRect* a = Node("A", &row->gameObject(), {0, 0}, {100, 40});
    eng::UIRect* b = Node("B", &row->gameObject(), {0, 0}, {200, 60});
    eng::UIRect* hidden = Node("Hidden", &row->gameObject(), {0, 0}, {100, 40});
    hidden->gameObject().SetActive(false);
    eng::UIRect* c = Node("C", &row->gameObject(), {0, 0}, {100, 40});

    struct Case {
        Align align;
        bool controlWidth, controlHeight;
        float ax0, bx0, cx0;  // canvas x of each child's left edge
        float by0, by1;       // canvas y range of B
    };
    const Case cases[] = {
        {Align::UpperLeft, false, false, 260, 370, 580, 940, 1000},
        {Align::MiddleCenter, false, false, 330, 440, 650, 930, 990},
        {Align::LowerRight, false, false, 400, 510, 720, 920, 980},
        {Align::UpperLeft, true, true, 260, 450, 640, 920, 1000},  // three equal shares of 560 - 20
    };
    for (const Case& k : cases) {
        layout->childAlignment = k.align;
        layout->childControlWidth = k.controlWidth;
        layout->childControlHeight = k.controlHeight;
        for (eng::UIRect* r : {a, b, c}) r->SetSizeDelta(r == b ? glm::vec2(200, 60) : glm::vec2(100, 40));
        eng::UIDrawList list;
        eng::Canvas::BuildAll(list);  // the canvas's layout pass applies the group
        const std::string what(eng::EnumName(k.align));
        EXPECT_NEAR(a->CanvasRect().x, k.ax0, 1e-3f) << what;
        EXPECT_NEAR(b->CanvasRect().x, k.bx0, 1e-3f) << what;
        EXPECT_NEAR(c->CanvasRect().x, k.cx0, 1e-3f) << what;
        EXPECT_NEAR(b->CanvasRect().y, k.by0, 1e-3f) << what;
        EXPECT_NEAR(b->CanvasRect().w, k.by1, 1e-3f) << what;
    }
    layout->childControlWidth = false;
    for (eng::UIRect* r : {a, b, c}) r->SetSizeDelta(r == b ? glm::vec2(200, 60) : glm::vec2(100, 40));
    EXPECT_FLOAT_EQ(layout->ContentWidth(), 20 + 100 + 10 + 200 + 10 + 100 + 20);
}

}  // namespace
