#pragma once
// Registers the engine's own component types and asset kinds (templates, scenes, materials, cameras,
// renderers, environments) so designer data can name them. Call once before reading any asset.

namespace eng {

void RegisterEngineTypes();

}  // namespace eng
