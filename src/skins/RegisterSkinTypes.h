#pragma once

namespace brawl {

// Registers the cosmetics' components (the dresser, the set follower, the item and set renderers).
// Idempotent.
void RegisterSkinTypes();

}  // namespace brawl
