#pragma once
// The usual window entrance: each part of the window (header, numbers, buttons) is hidden and pops in
// after its own delay; the hide finishes as soon as the sub-animations (the backdrop fade) have.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "popups/PopupAnimation.h"

namespace brawl {

// Staggered appearance of a window's parts.
class DefaultPopupAnimation : public PopupAnimation {
public:
    struct AnimationItem {
        eng::Ref<eng::GameObject> Item;  // a part of the window
        float Delay = 0.0f;              // seconds of game time before it appears, default 0

        static void DeclareFields(eng::Fields<AnimationItem>& f) {
            f.Add("Item", &AnimationItem::Item).Add("Delay", &AnimationItem::Delay);
        }
    };
    std::vector<AnimationItem> items;

    void PlayAnimation(bool reverse = false) override;

    static void DeclareFields(eng::Fields<DefaultPopupAnimation>& f) {
        DeclareAnimationFields(f);
        f.Add("items", &DefaultPopupAnimation::items);
    }

private:
    eng::Co ShowAfter(eng::Ref<eng::GameObject> item, int milliseconds);
};

}  // namespace brawl
