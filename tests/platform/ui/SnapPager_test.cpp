// Snap pager: slow short drags snap back, far drags and fast flicks change the page, the page-changed
// notification comes once per change, and the viewport clips drawing and taps.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::Centre;

class SnapPagerTest : public uitest::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        // A 600 x 400 viewport at the screen centre (screen x 240..840) with three 600-wide pages.
        viewport = Node("Viewport", nullptr, {0, 0}, {600, 400});
        viewport->gameObject().AddComponent<eng::Image>();
        content = Node("Content", &viewport->gameObject(), {0, 0}, {1800, 400}, {0.0f, 0.5f});
        content->SetPivot({0.0f, 0.5f});
        content->gameObject().AddComponent<eng::HorizontalLayoutGroup>();
        for (int i = 0; i < 3; ++i) {
            eng::UIRect* page = Node("Page" + std::to_string(i), &content->gameObject(), {0, 0}, {600, 400});
            page->gameObject().AddComponent<eng::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1.0f});
            pages.push_back(page);
        }
        pager = viewport->gameObject().AddComponent<eng::SnapPager>();
        pager->content = content;
        pager->onPageChanged.AddListener([this](int p) { changes.push_back(p); });
        Frames(1);
    }
    // Drags from the viewport centre by dx screen units in `steps` moves over `seconds`.
    void Drag(float dx, double seconds, int steps = 10) {
        const glm::vec2 start = Centre(*viewport);
        Down(start, t);
        for (int i = 1; i <= steps; ++i) {
            Move(start + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0.0f),
                 t + seconds * i / steps);
        }
        t += seconds;
        Up(start + glm::vec2(dx, 0.0f), t);
        t += 1.0;
    }
    float X() const { return content->AnchoredPosition().x; }

    eng::UIRect* viewport = nullptr;
    eng::UIRect* content = nullptr;
    std::vector<eng::UIRect*> pages;
    eng::SnapPager* pager = nullptr;
    std::vector<int> changes;
    double t = 1.0;
};

TEST_F(SnapPagerTest, SlowShortDragSnapsBack) {
    EXPECT_EQ(pager->PageCount(), 3);
    Drag(-200.0f, 1.0);
    EXPECT_EQ(pager->CurrentPage(), 0);
    Frames(20);
    EXPECT_NEAR(X(), 0.0f, 0.01f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SnapPagerTest, FarDragOrFastFlickMovesOnePage) {
    struct Case {
        float dx;
        double seconds;
        int page;
    };
    const Case cases[] = {
        {-400.0f, 1.0, 1},   // slow but past half a page: the nearest page is the next one
        {-100.0f, 0.05, 2},  // short and fast: a flick to the next page
        {-100.0f, 0.05, 2},  // no page after the last: stays
        {150.0f, 0.05, 1},   // flick back
        {-700.0f, 1.0, 2},   // slow over more than a page: nearest
    };
    std::vector<int> expectedChanges;
    for (const Case& c : cases) {
        const int before = pager->CurrentPage();
        Drag(c.dx, c.seconds);
        EXPECT_EQ(pager->CurrentPage(), c.page) << c.dx << " in " << c.seconds;
        if (c.page != before) expectedChanges.push_back(c.page);
        Frames(20);  // 0.4 s: the slide is done
        EXPECT_FALSE(pager->IsMoving());
        EXPECT_NEAR(X(), -600.0f * static_cast<float>(c.page), 0.01f);
    }
    EXPECT_EQ(changes, expectedChanges);
}

TEST_F(SnapPagerTest, SetPageNotifiesOncePerChange) {
    pager->SetPage(2, false);
    EXPECT_NEAR(X(), -1200.0f, 0.01f);
    pager->SetPage(2, true);
    pager->SetPage(9, false);  // clamped to the last page
    EXPECT_EQ(changes, (std::vector<int>{2}));
    pager->SetPage(0, true);
    Frames(5);
    EXPECT_TRUE(pager->IsMoving());
    Frames(20);
    EXPECT_NEAR(X(), 0.0f, 0.01f);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(SnapPagerTest, ViewportClipsDrawingAndTaps) {
    std::vector<int> clicks;
    for (int i = 0; i < 3; ++i) {
        eng::UIRect* r = Node("Button" + std::to_string(i), &pages[static_cast<std::size_t>(i)]->gameObject(),
                              {0, 0}, {200, 200});
        r->gameObject().AddComponent<eng::Image>();
        r->gameObject().AddComponent<eng::Button>()->onClick.AddListener(
            [&clicks, i] { clicks.push_back(i); });
    }
    eng::UIDrawList list;
    eng::Canvas::BuildAll(list);
    ASSERT_FALSE(list.Quads().empty());
    EXPECT_FALSE(list.Quads()[0].hasClip) << "the viewport itself is not clipped";
    const auto& pageQuad = list.Quads()[1];
    ASSERT_TRUE(pageQuad.hasClip);
    EXPECT_NEAR(pageQuad.clip.x, 240.0f, 1e-3f);
    EXPECT_NEAR(pageQuad.clip.z, 840.0f, 1e-3f);

    // Page 1's button sits just right of the viewport (screen x 840 + 200..400): not tappable there.
    Tap({840.0f + 300.0f, 960.0f});
    Tap(Centre(*viewport));
    EXPECT_EQ(clicks, (std::vector<int>{0}));

    // A press on a button that turns into a drag moves the pager and clicks nothing.
    Drag(-400.0f, 1.0);
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    Frames(20);
    Tap(Centre(*viewport));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
}

}  // namespace
