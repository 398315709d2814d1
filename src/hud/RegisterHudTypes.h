#pragma once
// Makes the screen-anchoring and scene-prop components nameable in designer data.

namespace brawl {

// Registers TransformUI, ObjectTracker, TransparentBuilding, TransparentBuildingSwitcher, ObjectRotator,
// BoneAttacher and sv_gravity with the component registry. Call once at start-up (later calls do
// nothing), before any scene or template is read.
void RegisterHudTypes();

}  // namespace brawl
