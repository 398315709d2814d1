#pragma once
// Registers every component type and settings asset the designer data may name, before any asset is
// read. New game types are added here as they arrive.

namespace brawl {

void RegisterGameTypes();

// Installs every hook of the run (core/FlowHooks.h): the flow's consent wait, level events, camera framing
// and screen markers, and the level names the analytics read. Call once the run is built, again after
// anything resets the hooks.
void InstallGameHooks();

}  // namespace brawl
