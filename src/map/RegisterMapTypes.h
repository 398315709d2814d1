#pragma once

namespace brawl {

// Registers the map scene's components and button actions with the designer data.
void RegisterMapTypes();

}  // namespace brawl
