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

// Entries of one list of things a record places in a scene (a level's scenery and pickups, the boss's
// stops and bullets). Every entry costs a built object, a physics body and a frame's share of the
// simulation; the shipped levels place at most 8. A longer list is refused before any entry is read,
// so a huge list costs no more than its parse.
inline constexpr std::size_t MaxPlacedPerList = 64;
// Nodes of one template with every template it instances counted in full, and the physics bodies
// (nodes with a rigid body or collider) among them. Instancing multiplies: a template of a thousand
// copies of a small one is a thousand times its cost every time it is built, and the boss builds
// bullets all fight long. The largest shipped template (an arena) has 159 nodes and 33 bodies. A scene
// file is held to the same two limits, all its root objects together.
inline constexpr std::size_t MaxNodesPerTemplate = 2048;
inline constexpr std::size_t MaxBodiesPerTemplate = 128;
// Bodies that may start at one spot (closer than OneSpotDistance scene units to each other). Bodies that
// overlap all touch one another, and the physics keeps a contact for every touching pair, so a pile
// costs the square of its height in memory and time each step; a few may stack on purpose.
inline constexpr std::size_t MaxBodiesAtOneSpot = 4;
inline constexpr double OneSpotDistance = 0.05;

}  // namespace eng::AssetLimits
