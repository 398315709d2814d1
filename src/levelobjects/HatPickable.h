#pragma once
// A hat lying on the level: the next hat of the catalogue's pick-up order that the player does not own.
// Running into it puts it on the hero at once (with a puff on the head); the end of a won level offers
// to keep it. With every hat of the order owned there is nothing to offer, and the pick-up removes itself.

#include <optional>

#include "gameplay/PickableObject.h"
#include "platform/scene/Transform.h"
#include "skins/SkinsData.h"

namespace brawl {

// The hat pick-up (see the top of this file).
class HatPickable : public PickableObject {
public:
    eng::Ref<eng::Transform> container;  // holds the hat's model
    eng::TemplateRef<> headPuf;          // puff on the hero's head at the pick-up; default none

    // The hat carried, once started.
    const SkinsData::SkinData* current() const { return current_ ? &*current_ : nullptr; }
    // The next hat of the pick-up order not owned yet, from the saved index on (saving the index found);
    // none when every hat of the order is owned ("Can't find available hat" is logged).
    static std::optional<SkinsData::SkinData> GetHat();

    void Start() override;

    static void DeclareFields(eng::Fields<HatPickable>& f) {
        DeclarePickableFields(f);
        f.Add("container", &HatPickable::container).Add("headPuf", &HatPickable::headPuf);
    }

protected:
    void PickUpAction() override;

private:
    std::optional<SkinsData::SkinData> current_;
};

}  // namespace brawl
