#pragma once

namespace brawl {

// Registers the boot, loading-screen and scene-change component types. Idempotent.
void RegisterPersistenceTypes();

}  // namespace brawl
