#pragma once
// Every window of the game is a Popup: a scene object shown with an optional content record and closed
// with an optional hide animation. A window type says what it does before it shows (ShowBefore, while it
// is still inactive), once it is on screen (ShowAfter) and whether it may close (CloseBefore).
//
// The two required hooks are pure virtual: a window type that forgets one does not build, instead of
// failing when a player first opens it.

#include <memory>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "popups/PopupAnimation.h"
#include "popups/PopupContentBase.h"

namespace brawl {

// Base of every window (see the top of this file).
class Popup : public eng::Component {
public:
    eng::Ref<PopupAnimation> _animation;  // played on show and, reversed, on hide; may be none

    // Stores the content, runs ShowBefore, activates the window, runs ShowAfter, plays the animation.
    void Show(std::shared_ptr<PopupContentBase> content = nullptr);
    // Asks CloseBefore; when it agrees, hides the window (after the hide animation when there is one).
    void Close();
    // Whether the window is on screen (shown and not yet closed).
    bool IsShown() const;

    // The stored content as a T, or null when it is none or not a T.
    template <class T>
    std::shared_ptr<T> GetContent() const {
        return std::dynamic_pointer_cast<T>(_content);
    }

    // The back key (Escape, a phone's back button): closes the window the way its own close or skip
    // button would. Default: nothing (the window has no such button). Never accepts an offer.
    virtual void OnBack() {}
    // The window on top: the one shown last among those still on screen; null when none is.
    static Popup* Top();

    template <class T>
    static void DeclarePopupFields(eng::Fields<T>& f) {
        f.template Add<eng::Ref<PopupAnimation>>("_animation", &T::_animation);
    }

protected:
    virtual void ShowBefore() = 0;
    virtual void ShowAfter() {}
    virtual bool CloseBefore() = 0;

    std::shared_ptr<PopupContentBase> _content;

private:
    unsigned long long shownOrder_ = 0;  // when it was last shown, for Top()
};

}  // namespace brawl
