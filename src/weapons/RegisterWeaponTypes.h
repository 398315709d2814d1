#pragma once

namespace brawl {

// Registers the heavy weapons, their pick-up, the weapon offer and its preview with the component
// registry and the buttons' actions (once).
void RegisterWeaponTypes();

}  // namespace brawl
