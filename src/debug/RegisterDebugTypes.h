#pragma once

namespace brawl {

// Registers the developer tools' component types. Idempotent.
void RegisterDebugTypes();

}  // namespace brawl
