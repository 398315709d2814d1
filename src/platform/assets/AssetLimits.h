#pragma once
// Hard limits on the shape of designer data. Real files stay far below every one of them; a file beyond
// one is refused with an error naming it, so no data file can exhaust the stack, the memory or the
// patience of the loader.

#include <cstddef>

namespace eng::AssetLimits {

// Bytes of one data file (the largest real file is a few tens of kilobytes).
inline constexpr std::size_t MaxFileBytes = 8u * 1024u * 1024u;
// Arrays and objects nested inside each other in one JSON file.
inline constexpr int MaxJsonDepth = 256;
// Levels of "children" below a template's or scene's root node.
inline constexpr int MaxNodeDepth = 64;
// Templates instancing templates ("template": ...) inside each other, the outermost included.
inline constexpr int MaxTemplateNesting = 32;
// Components on one node, and children of one node.
inline constexpr std::size_t MaxComponentsPerNode = 256;
inline constexpr std::size_t MaxChildrenPerNode = 4096;
// Scene units: no position, size or offset in designer data lies further out than this.
inline constexpr double MaxCoordinate = 1.0e5;

}  // namespace eng::AssetLimits
