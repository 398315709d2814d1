#pragma once

namespace brawl {

// Registers the cosmetics windows' components and the button calls their scenes bind. Idempotent.
void RegisterShopTypes();

}  // namespace brawl
