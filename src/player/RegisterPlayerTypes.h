#pragma once
// Makes the hero's component types known to designer data (templates and scenes name them).

namespace brawl {

// Registers Player and RagdollController (and the physics types they are built with); safe to call
// more than once.
void RegisterPlayerTypes();

}  // namespace brawl
