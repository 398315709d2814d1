#pragma once
// Registers every component type and settings asset the designer data may name, before any asset is
// read. New game types are added here as they arrive.

namespace brawl {

void RegisterGameTypes();

// Connects the current run's gameplay flow to the parts that exist now (camera framing, screen markers);
// call once the run is built, again after anything resets the flow's hooks.
void InstallFlowHooks();

}  // namespace brawl
