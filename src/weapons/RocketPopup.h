#pragma once
// The weapon offer: shown when the hero runs into a heavy-weapon pick-up, it stops the world, shows the
// weapon spinning and offers it for a rewarded ad ("Take"); "No thanks" appears a moment later. A watched
// ad removes the pick-up and raises the weapon; any other close leaves the pick-up where it was. The
// world is held through the time-scale owner, so closing the offer never restarts a world that something
// else (the tutorial, an ad screen) still holds.

#include <memory>

#include "gameplay/PickableObject.h"
#include "platform/time/TimeScaleHold.h"
#include "platform/ui/Label.h"
#include "popups/Popup.h"
#include "weapons/RwKillerRenderer.h"

namespace brawl {

// What the offer is shown with.
class RocketPopupContent : public PopupContentBase {
public:
    eng::Ref<PickableObject> Object;  // the pick-up on the level
    IRwKiller::RwKillerType Type = IRwKiller::RwKillerType::RocketGun;
};

// The weapon offer (see the top of this file).
class RocketPopup : public Popup {
public:
    eng::Ref<RwKillerRenderer> renderer;  // the spinning preview; default none
    eng::Ref<eng::GameObject> noThanks;   // the refusal, answered by the back key once it shows
    eng::Ref<eng::Label> weaponName;      // says which weapon is offered; default none

    // The ad placement of a weapon: its type's name in lower case ("rocketgun", "minigun", "airstrike").
    static std::string Placement(IRwKiller::RwKillerType type);
    // What the offer calls a weapon: "ROCKET GUN", "MINIGUN", "AIRSTRIKE".
    static std::string DisplayName(IRwKiller::RwKillerType type);

    void TakeItem();
    void Cancel();
    void OnGetRewardVideo();
    void OnFailRewardVideo();
    void OnBack() override;

    static void DeclareFields(eng::Fields<RocketPopup>& f) {
        DeclarePopupFields(f);
        f.Add("renderer", &RocketPopup::renderer)
            .Add("noThanks", &RocketPopup::noThanks)
            .Add("weaponName", &RocketPopup::weaponName);
    }

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    eng::TimeScaleHold freeze_;
    bool adShown_ = false;  // an ad for this offer is on screen
};

}  // namespace brawl
