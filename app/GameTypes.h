#pragma once
// Registers every component type and settings asset the designer data may name, before any asset is
// read. New game types are added here as they arrive.

namespace brawl {

void RegisterGameTypes();

}  // namespace brawl
