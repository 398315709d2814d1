// Toggle: taps flip the value, notification once per change, the check mark follows.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::Centre;

// Taps a toggle and compares its value, the list of notified values and the check image's enabled
// state after each step. The test goes from taps to calls in code, then to a toggle that is not
// interactable.
class ToggleTest : public uitest::UITestScene {};

TEST_F(ToggleTest, TapFlipsAndNotifiesOncePerChange) {
    eng::UIRect* r = Node("AdsOff", nullptr, {0, 0}, {100, 100});
    r->gameObject().AddComponent<eng::Image>();
    auto* check = Node("Check", &r->gameObject(), {0, 0}, {60, 60})->gameObject().AddComponent<eng::Image>();
    check->SetRaycastTarget(false);
    auto* toggle = r->gameObject().AddComponent<eng::Toggle>();
    toggle->graphic = check;
    // Called after `graphic` is set, so the check image is already hidden before the first tap.
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    EXPECT_FALSE(check->Enabled());
    Tap(Centre(*r));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    Tap(Centre(*r));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    toggle->SetIsOn(false);  // no change, no notification
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(check->Enabled());

    // The value is true here, so a tap that got through would flip it and add a third entry to
    // `seen`.
    toggle->SetInteractable(false);
    Tap(Centre(*r));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
