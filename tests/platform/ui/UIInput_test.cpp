// Pointer routing: the topmost raycast target wins, blockers and groups stop or let through what lies
// beneath, non-interactable controls swallow without clicking, a click needs down and up on the same
// control, and the press notifier reports in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressNotifier.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::Centre;
using uitest::UITestScene;

class UIInputTest : public UITestScene {
protected:
    eng::Button* MakeButton(const std::string& name, glm::vec2 position, glm::vec2 size,
                            eng::GameObject* parent = nullptr) {
        eng::UIRect* r = Node(name, parent, position, size);
        r->gameObject().AddComponent<eng::Image>();
        auto* b = r->gameObject().AddComponent<eng::Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(UIInputTest, TopmostSiblingTakesTheTap) {
    eng::Button* a = MakeButton("A", {0, 0}, {200, 200});
    eng::Button* b = MakeButton("B", {100, 0}, {200, 200});  // later sibling, overlapping A's right half
    const glm::vec2 overlap = Centre(*b->GetComponent<eng::UIRect>()) - glm::vec2(50, 0);
    Tap(overlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    b->transform().SetAsFirstSibling();  // now A is on top
    Tap(overlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(input.IsPointerConsumed(0));
    (void)a;
}

TEST_F(UIInputTest, AGraphicWithoutHandlerPassesThePressToItsButtonParent) {
    eng::Button* a = MakeButton("A", {0, 0}, {300, 100});
    eng::UIRect* icon = Node("Icon", &a->gameObject(), {0, 0}, {50, 50});
    icon->gameObject().AddComponent<eng::Image>();
    Tap(Centre(*icon));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UIInputTest, BlockersAndGroupsDecideWhatLiesBeneath) {
    eng::Button* a = MakeButton("A", {0, 0}, {200, 200});
    const glm::vec2 p = Centre(*a->GetComponent<eng::UIRect>());
    eng::UIRect* panel = Node("Panel", nullptr, {0, 0}, {0, 0});
    panel->StretchToParent();
    auto* panelImage = panel->gameObject().AddComponent<eng::Image>();
    panelImage->SetColor({0, 0, 0, 0.5f});

    Tap(p);  // a full-screen panel on top swallows the tap
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(input.IsPointerConsumed(0));

    auto* group = panel->gameObject().AddComponent<eng::CanvasGroup>();
    group->SetBlocksRaycasts(false);  // the panel's group lets pointers through its whole subtree
    Tap(p);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    group->SetBlocksRaycasts(true);
    panelImage->SetRaycastTarget(false);  // a decoration that is no raycast target blocks nothing
    Tap(p);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));

    panel->gameObject().SetActive(false);
    Tap({5, 5});  // nothing there
    EXPECT_FALSE(input.IsPointerConsumed(0));
    EXPECT_FALSE(input.IsOverUI({5, 5}));
}

TEST_F(UIInputTest, NonInteractableControlsSwallowWithoutClicking) {
    eng::Button* below = MakeButton("Below", {0, 0}, {200, 200});
    eng::Button* top = MakeButton("Top", {0, 0}, {200, 200});
    const glm::vec2 p = Centre(*top->GetComponent<eng::UIRect>());
    top->SetInteractable(false);
    Frames(1);
    Tap(p);
    EXPECT_TRUE(clicks.empty()) << "the grey button is on top: it takes the tap and does nothing";
    EXPECT_TRUE(input.IsPointerConsumed(0));
    EXPECT_EQ(top->GetComponent<eng::Image>()->Tint(), top->disabledColor);

    top->SetInteractable(true);
    // A group above that is not interactable disables both, and shows it.
    auto* group = canvasObject->AddComponent<eng::CanvasGroup>();
    group->SetInteractable(false);
    Frames(1);
    Tap(p);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(below->GetComponent<eng::Image>()->Tint(), below->disabledColor);
    group->SetInteractable(true);
    Frames(1);
    EXPECT_EQ(below->GetComponent<eng::Image>()->Tint(), below->normalColor);
    Tap(p);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

TEST_F(UIInputTest, ClickNeedsDownAndUpOnTheSameButton) {
    eng::Button* a = MakeButton("A", {-300, 0}, {200, 200});
    eng::Button* b = MakeButton("B", {300, 0}, {200, 200});
    const glm::vec2 pa = Centre(*a->GetComponent<eng::UIRect>());
    const glm::vec2 pb = Centre(*b->GetComponent<eng::UIRect>());

    Down(pa);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(a->GetComponent<eng::Image>()->Tint(), a->pressedColor);
    Up(pb);  // released over another button
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a->IsPressed());

    Down(pa);
    Move(pb);
    Move(pa);  // wandered off and came back before release: still a click
    Up(pa);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    Down(pa);
    Up({5, 5});  // released over nothing
    EXPECT_EQ(clicks.size(), 1u);

    Down(pa);
    input.Process(Pointer(eng::InputEvent::Type::PointerCancel, pa));  // taken away by the platform
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(a->IsPressed());

    // Two fingers: each press is tracked on its own.
    Down(pa, 0.0, 1);
    Down(pb, 0.0, 2);
    Up(pb, 0.0, 2);
    Up(pa, 0.0, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(UIInputTest, FedEventsAreHandledInTheFramesInputPhase) {
    eng::Button* a = MakeButton("A", {0, 0}, {200, 200});
    const glm::vec2 p = Centre(*a->GetComponent<eng::UIRect>());
    input.Feed(Pointer(eng::InputEvent::Type::PointerDown, p));
    input.Feed(Pointer(eng::InputEvent::Type::PointerUp, p));
    EXPECT_TRUE(clicks.empty());
    Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    Frames(1);
    EXPECT_EQ(clicks.size(), 1u) << "events are handled once";

    // Only the left mouse button presses widgets.
    eng::InputEvent right = Pointer(eng::InputEvent::Type::PointerDown, p);
    right.button = 2;
    input.Process(right);
    right.type = eng::InputEvent::Type::PointerUp;
    input.Process(right);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UIInputTest, HigherCanvasGetsInputFirst) {
    MakeButton("Low", {0, 0}, {200, 200});
    eng::GameObject* popupCanvas = scene->CreateObject("Popup");
    popupCanvas->AddComponent<eng::Canvas>()->sortOrder = 10;
    eng::Button* high = MakeButton("High", {0, 0}, {200, 200}, popupCanvas);
    // The popup canvas comes later in the scene, but order among canvases is by sort order only.
    popupCanvas->transform().SetAsFirstSibling();
    Tap(Centre(*high->GetComponent<eng::UIRect>()));
    EXPECT_EQ(clicks, (std::vector<std::string>{"High"}));
}

TEST_F(UIInputTest, PressNotifierReportsDownUpThenClick) {
    eng::UIRect* r = Node("Held", nullptr, {0, 0}, {200, 200});
    r->gameObject().AddComponent<eng::Image>();
    auto* held = r->gameObject().AddComponent<eng::PressNotifier>();
    std::vector<std::string> log;
    held->onDown.AddListener([&] { log.push_back("down"); });
    held->onUp.AddListener([&] { log.push_back("up"); });
    held->onClick.AddListener([&] { log.push_back("click"); });

    Down(Centre(*r));
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    Frames(3);  // held across frames
    Up(Centre(*r));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));

    // Disabled while held: the release still comes, exactly once, and no click.
    log.clear();
    Down(Centre(*r));
    held->SetEnabled(false);
    Up(Centre(*r));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    // A non-interactable notifier reports nothing.
    log.clear();
    held->SetEnabled(true);
    held->SetInteractable(false);
    Tap(Centre(*r));
    EXPECT_TRUE(log.empty());
}

TEST_F(UIInputTest, DesignerBoundCallsRunAfterCodeListeners) {
    struct Target : eng::Component {
        int closes = 0;
        void Close() { ++closes; }
    };
    eng::GameObject* popup = scene->CreateObject("Popup");
    auto* target = popup->AddComponent<Target>();
    eng::UIActions::Register<Target>("TestPopup.Close", &Target::Close);
    eng::Button* b = MakeButton("Close", {0, 0}, {100, 100});
    b->onClickCalls.push_back({popup, "TestPopup.Close"});
    b->onClickCalls.push_back({popup, "TestPopup.NoSuchAction"});  // logged and skipped
    Tap(Centre(*b->GetComponent<eng::UIRect>()));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(target->closes, 1);
}

}  // namespace
