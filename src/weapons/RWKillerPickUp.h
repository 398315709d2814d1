#pragma once
// A heavy-weapon pick-up on the level: running into it opens the weapon offer for its weapon. It is taken
// only when the weapon could be used at once (the fight is on, the boss can still be struck, the hero
// holds no weapon and carries one of this kind, and the offer is in the scene); otherwise it stays.

#include "gameplay/PickableObject.h"
#include "player/IRwKiller.h"

namespace brawl {

class RocketPopup;

// A weapon pick-up (see the top of this file).
class RWKillerPickUp : public PickableObject {
public:
    IRwKiller::RwKillerType Type = IRwKiller::RwKillerType::RocketGun;  // default RocketGun

    // The scene's weapon offer, or null.
    static RocketPopup* Offer();

    static void DeclareFields(eng::Fields<RWKillerPickUp>& f) {
        DeclarePickableFields(f);
        f.Add("Type", &RWKillerPickUp::Type);
    }

protected:
    void PickUpAction() override;
    bool CanPickUp() const override;
};

}  // namespace brawl
