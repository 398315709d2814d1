#pragma once
// A one-line text field: a tap focuses it, typed text goes in at the caret, Backspace/Delete remove, the
// left/right keys move the caret (up/down: to the start/end); Enter, Escape or a tap elsewhere ends the
// edit (onEndEdit with the text). The text is shown by `textLabel` as plain text (tags typed by the player
// show as typed); `placeholder` shows while the field is empty and not focused.

#include <string>

#include "platform/base/Object.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace eng {

class Label;
class GameObject;

// Text input field.
class TextInput final : public UISelectable {
public:
    const std::string& Text() const { return text; }
    // Replaces the text (cut to characterLimit), caret to its end; notifies onValueChanged on a change.
    void SetText(const std::string& value);
    // Caret position in characters (codepoints) from the start.
    int Caret() const { return caret_; }
    void SetCaret(int index);
    bool IsFocused() const { return focused_; }

    // Focuses the field / ends the edit, as a tap on it / elsewhere would.
    void ActivateInput();
    void DeactivateInput();

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    bool TakesFocus() const override { return true; }
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnKey(const InputEvent& e) override;
    void OnText(const InputEvent& e) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void DeclareFields(Fields<TextInput>& f);

    std::string text;              // UTF-8, default empty
    Ref<Label> textLabel;          // shows the text, default none
    Ref<GameObject> placeholder;   // shown while empty and not focused, default none
    int characterLimit = 0;        // characters, 0 for no limit, default 0
    float caretBlinkRate = 0.85f;  // blinks per second of unscaled time, 0 for a steady caret, default 0.85

private:
    void Refresh();
    void Edit(const std::u32string& chars);

    bool focused_ = false;
    int caret_ = 0;
    float focusTime_ = 0.0f;
};

}  // namespace eng
