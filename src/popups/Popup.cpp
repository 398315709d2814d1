/*
 * Runs a window's life: Show numbers it and activates it between the two hooks, Close deactivates
 * it at once or after the hide animation, and Top picks the highest number among windows still on
 * screen.
 */
#include "popups/Popup.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include "core/Sfx.h"
namespace brawl {

namespace {
// Shared by all windows; showing an open window again gives it a new highest number and so puts it
// on top.
unsigned long long lastShownOrder = 0;
}  // namespace

void Popup::Show(std::shared_ptr<PopupContentBase> content) {
    shownOrder_ = ++lastShownOrder;
    _content = std::move(content);
    ShowBefore();
    gameObject().SetActive(true);
    Sfx::Play("popup", 0.6f);
    ShowAfter();
    if (_animation) _animation->PlayAnimation(false);
}

void Popup::Close() {
    if (!CloseBefore()) return;
    if (!_animation) {
        gameObject().SetActive(false);
        return;
    }
    eng::Ref<eng::GameObject> window(&gameObject());
    _animation->PlayHideAnimation([window] {
        if (window) window->SetActive(false);
    });
}

bool Popup::IsShown() const {
    return gameObject().ActiveInHierarchy();
}

Popup* Popup::Top() {
    Popup* top = nullptr;
    for (Popup* p : eng::FindObjectsOfType<Popup>()) {
        if (p->IsShown() && (top == nullptr || p->shownOrder_ > top->shownOrder_)) top = p;
    }
    return top;
}

}  // namespace brawl
