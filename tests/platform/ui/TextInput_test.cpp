// Text input: focus by tap, typing at the caret, editing keys, the end of an edit (Enter or a tap
// elsewhere) reported once, the character limit, and typed markup shown as typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UITestScene.h"
#include "support/TestEvents.h"

namespace {

using uitest::Centre;

// Sends taps, key and text events through the input router to a field built from an Image, a Label
// and a placeholder object. Events are processed at once, so the field's own string and caret can
// be checked straight away. The label's text and caret are compared after a frame has run. A
// listener stores each finished edit in ended, which lets the tests count them as well as read
// them.
class TextInputTest : public uitest::UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        field = Node("CoinsField", nullptr, {0, 0}, {400, 80});
        field->gameObject().AddComponent<eng::Image>();
        label =
            Node("Text", &field->gameObject(), {0, 0}, {380, 80})->gameObject().AddComponent<eng::Label>();
        label->SetRaycastTarget(false);
        placeholder = &Node("Placeholder", &field->gameObject(), {0, 0}, {380, 80})->gameObject();
        input_ = field->gameObject().AddComponent<eng::TextInput>();
        input_->textLabel = label;
        input_->placeholder = placeholder;
        input_->caretBlinkRate = 0.0f;
        input_->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    void Key(eng::Key k) { input.Process(eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, k)); }
    void Type(const std::string& s) { input.Process(eng::testinput::TextEvent(s)); }
    eng::UIRect* field = nullptr;
    eng::Label* label = nullptr;
    eng::GameObject* placeholder = nullptr;
    eng::TextInput* input_ = nullptr;
    std::vector<std::string> ended;
};

TEST_F(TextInputTest, TypingGoesInAtTheCaretWhileFocused) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(input_->Text(), "");
    Frames(1);
    EXPECT_TRUE(placeholder->ActiveSelf());

    Tap(Centre(*field));
    ASSERT_TRUE(input_->IsFocused());
    EXPECT_FALSE(placeholder->ActiveSelf());
    Type("ab");
    // The caret steps from 2 back to 1, so X lands between a and b and the caret returns to 2.
    // Backspace then removes the X before the caret, and Delete the b after it.
    Key(eng::Key::Left);
    Type("X");
    EXPECT_EQ(input_->Text(), "aXb");
    EXPECT_EQ(input_->Caret(), 2);
    Key(eng::Key::Backspace);
    EXPECT_EQ(input_->Text(), "ab");
    Key(eng::Key::Delete);
    EXPECT_EQ(input_->Text(), "a");
    Type("é\n1");  // UTF-8 is one character; a line break is not taken
    EXPECT_EQ(input_->Text(), "aé1");
    // The caret counts characters, not bytes: aé1 takes four bytes in UTF-8 but only three caret
    // steps.
    EXPECT_EQ(input_->Caret(), 3);
    Frames(1);
    EXPECT_EQ(label->Text(), "aé1");
    EXPECT_EQ(label->Caret(), 3);

    Key(eng::Key::Enter);
    EXPECT_FALSE(input_->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"aé1"}));
    Frames(1);
    // Without focus the label is given -1, which is no position in the text.
    EXPECT_EQ(label->Caret(), -1);
}

TEST_F(TextInputTest, TapElsewhereEndsTheEditOnce) {
    Tap(Centre(*field));
    Type("7");
    // The 400 x 80 field is centred on a 1080 x 1920 screen, so this point lies well outside it.
    Tap({5, 5});
    Tap({5, 5});
    EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
    Type("8");
    EXPECT_EQ(input_->Text(), "7");
}

TEST_F(TextInputTest, LimitAndPlainTextDisplay) {
    input_->characterLimit = 4;
    Tap(Centre(*field));
    // The three characters of the tag count towards the limit of 4, so only the digit 1 still
    // fits.
    Type("<b>12345");
    EXPECT_EQ(input_->Text(), "<b>1");
    EXPECT_FALSE(label->richText) << "typed tags must show as typed";
    input_->SetText("123456");
    EXPECT_EQ(input_->Text(), "1234");
}

}  // namespace
