#pragma once

namespace brawl {

// Registers the gameplay camera's component types. Idempotent.
void RegisterCameraTypes();

}  // namespace brawl
