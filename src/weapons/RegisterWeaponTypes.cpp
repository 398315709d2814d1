/*
 * Binds text names to the weapon component types and to two RocketPopup methods, once per program
 * run.
 */
#include "weapons/RegisterWeaponTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "weapons/AimAnimation.h"
#include "weapons/Airstrike.h"
#include "weapons/Minigun.h"
#include "weapons/RWKillerPickUp.h"
#include "weapons/RocketGun.h"
#include "weapons/RocketPopup.h"
#include "weapons/RwKillerRenderer.h"
#include "weapons/TEMP_GUN.h"

namespace brawl {

void RegisterWeaponTypes() {
    // Later calls return at once, so calling this again does not register a name twice.
    static bool done = false;
    if (done) return;
    done = true;
    // The names are written out by hand, so renaming a class leaves its registered name as it was
    // until the text here is changed as well.
    eng::ComponentRegistry::Register<RocketGun>("RocketGun");
    eng::ComponentRegistry::Register<Minigun>("Minigun");
    eng::ComponentRegistry::Register<Airstrike>("Airstrike");
    eng::ComponentRegistry::Register<AirPlanesMotor>("AirPlanesMotor");
    eng::ComponentRegistry::Register<AimAnimation>("AimAnimation");
    eng::ComponentRegistry::Register<RwKillerRenderer>("RwKillerRenderer");
    eng::ComponentRegistry::Register<RWKillerPickUp>("RWKillerPickUp");
    eng::ComponentRegistry::Register<RocketPopup>("RocketPopup");
    eng::ComponentRegistry::Register<TEMP_GUN>("TEMP_GUN");

    eng::UIActions::Register<RocketPopup>("RocketPopup.TakeItem", &RocketPopup::TakeItem);
    eng::UIActions::Register<RocketPopup>("RocketPopup.Cancel", &RocketPopup::Cancel);
}

}  // namespace brawl
