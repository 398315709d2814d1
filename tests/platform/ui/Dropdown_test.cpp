// Drop-down list: a tap opens the options over everything, a pick sets the value and closes, a tap
// outside closes without a change.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::Centre;

class DropdownTest : public uitest::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        rect = Node("SkinsList", nullptr, {0, 200}, {400, 80});
        rect->gameObject().AddComponent<eng::Image>();
        caption =
            Node("Caption", &rect->gameObject(), {0, 0}, {380, 80})->gameObject().AddComponent<eng::Label>();
        caption->SetRaycastTarget(false);
        dropdown = rect->gameObject().AddComponent<eng::Dropdown>();
        dropdown->captionLabel = caption;
        dropdown->SetOptions({"Cap", "Crown", "Helmet"});
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        Frames(1);
    }
    eng::UIRect* rect = nullptr;
    eng::Label* caption = nullptr;
    eng::Dropdown* dropdown = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, PickSetsTheValueAndCloses) {
    EXPECT_EQ(caption->Text(), "Cap");
    Tap(Centre(*rect));
    ASSERT_TRUE(dropdown->IsOpen());
    const std::vector<eng::GameObject*> items = dropdown->ItemObjects();
    ASSERT_EQ(items.size(), 3u);
    // The list opens below the control.
    EXPECT_GT(items[0]->GetComponent<eng::UIRect>()->ScreenRect().y, rect->ScreenRect().y);

    Tap(Centre(*items[2]->GetComponent<eng::UIRect>()));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(caption->Text(), "Helmet");
    EXPECT_EQ(changes, (std::vector<int>{2}));
    Frames(1);  // the list's objects are gone at the end of the frame

    Tap(Centre(*rect));
    Tap(Centre(*dropdown->ItemObjects()[2]->GetComponent<eng::UIRect>()));  // the same value again
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DropdownTest, TapOutsideClosesWithoutChange) {
    Tap(Centre(*rect));
    ASSERT_TRUE(dropdown->IsOpen());
    Tap({5, 5});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_TRUE(changes.empty());
    // A tap on the control itself while open also just closes it (the blocker covers it).
    Tap(Centre(*rect));
    Tap(Centre(*rect));
    EXPECT_FALSE(dropdown->IsOpen());
}

TEST_F(DropdownTest, ValueIsClampedToTheOptions) {
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->Value(), 2);
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->Value(), -1);
    EXPECT_EQ(caption->Text(), "");
}

}  // namespace
