#pragma once
// Makes the scenery components nameable in designer data.

namespace brawl {

// Registers InteractableObject, InteractActivator, DestroyableObject and ColliderNotifier with the
// component registry. Call once at start-up (later calls do nothing), before any template is read.
void RegisterLevelObjectTypes();

}  // namespace brawl
