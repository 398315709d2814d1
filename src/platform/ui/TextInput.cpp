/*
 * Edits one line of text held as UTF-8, with the caret counted in code points. Key and text events
 * decode the string, change the decoded copy and hand it to Edit, which encodes it, refreshes the
 * view and notifies. Focus goes through UIInput when there is one and is otherwise switched
 * directly. Refresh copies the state to the label and placeholder, and LateUpdate repeats it so
 * that the caret blinks and direct writes to text show up.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/text/Utf8.h"

namespace eng {

namespace {

// Rejects the control ranges below 0x20 and from 0x7F to 0x9F, so tabs and line breaks are dropped
// while 0xA0 and above pass.
bool Printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

}  // namespace

void TextInput::Awake() {
    caret_ = static_cast<int>(Utf8::Decode(text).size());
    Refresh();
}

void TextInput::SetText(const std::string& value) {
    std::u32string chars = Utf8::Decode(value);
    // The cut is made on code points, so it never splits a UTF-8 sequence.
    if (characterLimit > 0 && chars.size() > static_cast<std::size_t>(characterLimit)) {
        chars.resize(static_cast<std::size_t>(characterLimit));
    }
    std::string cut = Utf8::Encode(chars);
    caret_ = static_cast<int>(chars.size());
    // Compared after the cut, so a value that differs only beyond the limit does not notify.
    // Listeners run last and see the new text and caret.
    const bool changed = cut != text;
    text = std::move(cut);
    Refresh();
    if (changed) onValueChanged.Invoke(text);
}

void TextInput::SetCaret(int index) {
    const int length = static_cast<int>(Utf8::Decode(text).size());
    caret_ = std::clamp(index, 0, length);
    Refresh();
}

void TextInput::ActivateInput() {
    if (!IsInteractable()) return;
    if (UIInput* input = UIInput::Current()) {
        input->SetFocus(this);
    } else {
        OnFocusGained();
    }
}

void TextInput::DeactivateInput() {
    if (!focused_) return;
    UIInput* input = UIInput::Current();
    // Focus is cleared only if this field holds it, so another widget's focus is left alone.
    if (input != nullptr && input->Focused() == this) {
        input->SetFocus(nullptr);
    } else {
        OnFocusLost();
    }
}

void TextInput::OnFocusGained() {
    if (focused_) return;
    focused_ = true;
    // Restarts the blink, so the caret is visible as soon as the field gains focus.
    focusTime_ = Time::UnscaledTime();
    caret_ = static_cast<int>(Utf8::Decode(text).size());
    Refresh();
}

void TextInput::OnFocusLost() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a listener that calls DeactivateInput returns at once and
    // the event fires once per edit.
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text);
}

// Callers move caret_ first, since both Refresh and the listeners may read it.
void TextInput::Edit(const std::u32string& chars) {
    std::string next = Utf8::Encode(chars);
    if (next == text) {
        Refresh();
        return;
    }
    text = std::move(next);
    Refresh();
    onValueChanged.Invoke(text);
}

void TextInput::OnKey(const InputEvent& e) {
    if (!focused_) return;
    std::u32string chars = Utf8::Decode(text);
    const auto length = static_cast<int>(chars.size());
    // text is public and may have become shorter since the caret was last set.
    caret_ = std::clamp(caret_, 0, length);
    switch (e.key) {
        case Key::Backspace:
            if (caret_ > 0) {
                // With "abc" and the caret at 2, this leaves "ac" and the caret at 1. Delete
                // removes the character after the caret, which stays put.
                chars.erase(static_cast<std::size_t>(caret_ - 1), 1);
                --caret_;
                Edit(chars);
            }
            return;
        case Key::Delete:
            if (caret_ < length) {
                chars.erase(static_cast<std::size_t>(caret_), 1);
                Edit(chars);
            }
            return;
        case Key::Left:
            SetCaret(caret_ - 1);
            return;
        case Key::Right:
            SetCaret(caret_ + 1);
            return;
        case Key::Up:
            SetCaret(0);
            return;
        case Key::Down:
            SetCaret(length);
            return;
        case Key::Enter:
        case Key::Escape:
            // Escape ends the edit just as Enter does: the typed text is kept.
            DeactivateInput();
            return;
        default:
            return;
    }
}

void TextInput::OnText(const InputEvent& e) {
    if (!focused_) return;
    std::u32string chars = Utf8::Decode(text);
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    std::u32string typed;
    for (char32_t c : Utf8::Decode(e.text)) {
        if (Printable(c)) typed.push_back(c);  // a one-line field takes no line breaks or controls
    }
    if (characterLimit > 0) {
        const auto room =
            static_cast<std::size_t>(std::max(0, characterLimit - static_cast<int>(chars.size())));
        if (typed.size() > room) typed.resize(room);
    }
    if (typed.empty()) return;
    chars.insert(static_cast<std::size_t>(caret_), typed);
    caret_ += static_cast<int>(typed.size());
    Edit(chars);
}

void TextInput::OnDisable() {
    UISelectable::OnDisable();
    // Disabling a focused field ends its edit, so onEndEdit still fires.
    DeactivateInput();
}

void TextInput::LateUpdate() {
    UISelectable::LateUpdate();
    Refresh();
}

void TextInput::Refresh() {
    if (GameObject* p = placeholder.Get()) {
        const bool show = text.empty() && !focused_;
        if (p->ActiveSelf() != show) p->SetActive(show);
    }
    Label* l = textLabel.Get();
    if (l == nullptr) return;
    l->richText = false;  // what the player typed is shown as typed, tags included
    if (l->Text() != text) l->SetText(text);
    bool caretOn = focused_;
    if (caretOn && caretBlinkRate > 0.0f) {
        // Each cycle shows the caret for its first half: at 0.85 blinks per second, about 0.59 s
        // on and 0.59 s off.
        const float phase = (Time::UnscaledTime() - focusTime_) * caretBlinkRate;
        caretOn = phase - std::floor(phase) < 0.5f;
    }
    l->SetCaret(caretOn ? caret_ : -1);
}

void TextInput::DeclareFields(Fields<TextInput>& f) {
    DeclareSelectableFields(f);
    f.Add("text", &TextInput::text)
        .Add("textLabel", &TextInput::textLabel)
        .Add("placeholder", &TextInput::placeholder)
        .Add("characterLimit", &TextInput::characterLimit)
        .Add("caretBlinkRate", &TextInput::caretBlinkRate);
}

}  // namespace eng
