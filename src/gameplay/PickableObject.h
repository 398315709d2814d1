#pragma once
// The small items of a level the hero collects by running into them: coins, a hat, the heavy-weapon
// pick-ups. Each kind says what picking it does (PickUpAction); the base plays the pick-up effect and
// shrinks the item away, then either destroys it or lets it grow back 0.5 s after the pick-up so it can
// be taken again. A second contact while it shrinks or grows counts nothing.
//
// The base kind is abstract: only its derived kinds are designer types, so a template carrying a bare
// pickable is refused when it is read.

#include <optional>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// A pickable item (see the top of this file).
class PickableObject : public eng::Component {
public:
    eng::TemplateRef<> PickUpVfx;       // spawned where the item is taken; default none
    bool isDestroyAfterPickUp = false;  // gone at once instead of growing back

    // The hero ran into the item (in its Run or Jump state).
    void PickUp();
    // Ends the item: stops its tween, marks it used and destroys its object.
    void DestroyObject();
    bool IsUsed() const { return isUsed; }
    // Shrinking, hidden or growing back: a contact now counts nothing (not even while it is hidden, when
    // its collider is still there).
    bool IsCycling() const { return cycling_; }

    template <class T>
    static void DeclarePickableFields(eng::Fields<T>& f) {
        f.template Add<eng::TemplateRef<>>("PickUpVfx", &T::PickUpVfx)
            .template Add<bool>("isDestroyAfterPickUp", &T::isDestroyAfterPickUp);
    }

protected:
    // What taking the item does to the game.
    virtual void PickUpAction() = 0;
    // Whether a contact now takes the item at all; a kind that cannot act now says no, and the item
    // stays as it is (default: always).
    virtual bool CanPickUp() const { return true; }

private:
    eng::Co GrowBack(float reappearAt);

    bool isUsed = false;
    bool cycling_ = false;
    std::optional<glm::vec3> defaultScale;
    eng::Tween tween;
};

}  // namespace brawl
