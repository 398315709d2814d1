// Widgets filled from designer data: a popup template names every UI type and its fields, a button's
// designer-bound click reaches the registered action, and bad values are reported with their path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UITestScene.h"

namespace {

// Loads a JSON popup through the asset database, instantiates it under the test canvas and
// compares the live components with the values written in the text. Registration has to come
// first, because component types and actions are looked up by the strings used in the JSON. A
// small counting component sits on the popup's root, so the effect of a tap on the button can be
// read from outside. A second template with one unknown enum name checks the text of the exception
// instead.
class Closer : public eng::Component {
public:
    int closes = 0;
    void Close() { ++closes; }
};

class UIComponentsTest : public uitest::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        eng::RegisterUIComponents();
        eng::RegisterUIComponents();  // a second call changes nothing
        // SetUp runs before each test, but a function-level static is initialised once per
        // process, so the lambda registers the test's own type and action a single time although
        // two tests share this fixture.
        static const bool registered = [] {
            eng::ComponentRegistry::Register<Closer>("UITestCloser");
            eng::SceneFiles::RegisterAssetKinds();
            eng::UIActions::Register<Closer>("UITestCloser.Close", &Closer::Close);
            return true;
        }();
        (void)registered;
    }
};

// Fields sit beside the type name of their component, and enum values are written by name. The
// group on the root is interactable and blocks raycasts, and the tap on Close depends on both:
// with either one off, the button would not click.
const char* kPopup = R"({
  "name": "Popup", "components": [
    {"type": "UITestCloser"},
    {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup", "alpha": 0.5, "interactable": true, "blocksRaycasts": true}],
  "children": [
    {"name": "Progress", "components": [
      {"type": "UIRect", "sizeDelta": [300, 40], "anchoredPosition": [0, -200]},
      {"type": "Image", "color": [1, 0, 0, 1], "sprite": "ui_test_bar", "imageType": "Filled",
       "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.25, "fillClockwise": false,
       "raycastTarget": false, "materialFloats": [{"name": "_GrayscaleAmount", "value": 1}]}]},
    {"name": "Close", "components": [
      {"type": "UIRect", "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1],
       "onClick": [{"target": "", "action": "UITestCloser.Close"}]}],
     "children": [{"name": "Text", "components": [
       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Label", "text": "CLOSE", "fontSize": 40, "alignment": "MiddleCenter", "effect": "Outline",
        "raycastTarget": false}]}]},
    {"name": "Pages", "components": [
      {"type": "UIRect", "sizeDelta": [600, 400], "anchoredPosition": [0, 400]},
      {"type": "SnapPager", "content": "Pages/Content", "snapTime": 0.5, "flickSpeed": 500}],
     "children": [{"name": "Content", "components": [
       {"type": "UIRect"},
       {"type": "HorizontalLayoutGroup", "spacing": 12, "padding": [1, 2, 3, 4], "childAlignment": "MiddleCenter",
        "childControlHeight": true}]}]},
    {"name": "Options", "components": [
      {"type": "UIRect"}, {"type": "Toggle", "isOn": true, "interactable": false},
      {"type": "TextInput", "characterLimit": 5}, {"type": "Dropdown", "options": ["Cap", "Crown"], "value": 1}]}
  ]})";

TEST_F(UIComponentsTest, TemplateFillsEveryWidgetField) {
    Write("templates/Popup.json", kPopup);
    auto popup = db->Load<eng::Template>("templates/Popup.json");
    // With the canvas as parent, the root's rectangle, anchored from 0 to 1 with no size delta,
    // covers the whole canvas, and the children are laid out inside it.
    eng::GameObject* p = eng::Instantiate(*popup, &canvasObject->transform());
    // Everything below goes through p, so a null result must end the test here.
    ASSERT_NE(p, nullptr);

    EXPECT_FLOAT_EQ(p->GetComponent<eng::CanvasGroup>()->Alpha(), 0.5f);
    auto* image = p->transform().Find("Progress")->gameObject().GetComponent<eng::Image>();
    EXPECT_EQ(image->imageType, eng::Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, eng::Image::FillMethod::Radial360);
    EXPECT_EQ(image->fillOrigin, eng::Image::FillOrigin::Top);
    EXPECT_FALSE(image->fillClockwise);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->RaycastTarget());
    // Material floats are a list of name and value pairs in the data, and are read back by name.
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_GrayscaleAmount"), 1.0f);
    EXPECT_EQ(image->sprite, "ui_test_bar");

    auto* label = p->transform().Find("Close/Text")->gameObject().GetComponent<eng::Label>();
    EXPECT_EQ(label->Text(), "CLOSE");
    EXPECT_EQ(label->alignment, eng::Label::Alignment::MiddleCenter);
    EXPECT_EQ(label->effect, eng::Label::Effect::Outline);

    auto* pager = p->transform().Find("Pages")->gameObject().GetComponent<eng::SnapPager>();
    // The reference is written as a path from the popup's root, not from the pager's own node, and
    // resolves to the UIRect on the object found there.
    EXPECT_EQ(pager->content.Get(),
              p->transform().Find("Pages/Content")->gameObject().GetComponent<eng::UIRect>());
    EXPECT_FLOAT_EQ(pager->flickSpeed, 500.0f);
    auto* layout =
        p->transform().Find("Pages/Content")->gameObject().GetComponent<eng::HorizontalLayoutGroup>();
    // Four different numbers are used so that sides stored in the wrong order would show up.
    EXPECT_EQ(layout->Padding(), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(layout->childAlignment, eng::HorizontalLayoutGroup::Alignment::MiddleCenter);

    eng::GameObject& options = p->transform().Find("Options")->gameObject();
    EXPECT_TRUE(options.GetComponent<eng::Toggle>()->IsOn());
    EXPECT_FALSE(options.GetComponent<eng::Toggle>()->Interactable());
    EXPECT_EQ(options.GetComponent<eng::TextInput>()->characterLimit, 5);
    // Options count from zero, so value 1 selects Crown.
    EXPECT_EQ(options.GetComponent<eng::Dropdown>()->Value(), 1);

    // The designer-bound click reaches the registered action on the popup's root.
    auto* close = p->transform().Find("Close")->gameObject().GetComponent<eng::Button>();
    EXPECT_EQ(close->pressedColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // The tap takes the full route through the input router, so it checks the hit test as well as
    // the binding. A count of exactly 1 also rules out the action running twice.
    Tap(uitest::Centre(*close->GetComponent<eng::UIRect>()));
    EXPECT_EQ(p->GetComponent<Closer>()->closes, 1);
}

TEST_F(UIComponentsTest, BadWidgetValuesNameTheField) {
    Write(
        "templates/Bad.json",
        R"({"name": "Bad", "components": [{"type": "UIRect"}, {"type": "Image", "fillMethod": "Spiral"}]})");
    try {
        db->Load<eng::Template>("templates/Bad.json");
        // FAIL leaves the test by returning, not by throwing an AssetError, so the handler below
        // cannot catch it by mistake.
        FAIL() << "a bad fill method must not load";
    } catch (const eng::AssetError& e) {
        // Components are numbered from zero: UIRect is 0 and the Image is 1, which gives this path
        // to the bad field.
        EXPECT_NE(std::string(e.what()).find("/components/1/fillMethod"), std::string::npos) << e.what();
        // Naming the field is not enough: the message must also mention an accepted value, here
        // the one the popup template uses.
        EXPECT_NE(std::string(e.what()).find("Radial360"), std::string::npos) << e.what();
    }
}

}  // namespace
