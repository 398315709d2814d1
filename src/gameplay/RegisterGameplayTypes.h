#pragma once
// Registers the gameplay flow's component types and designer data kinds (level records, the level
// list) before any asset is read. Called once from the game's type registration.

namespace brawl {

void RegisterGameplayTypes();

}  // namespace brawl
