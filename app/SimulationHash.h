#pragma once
// A fingerprint of the simulation at one instant, so two runs can be compared: the same seed and the
// same inputs must give the same hash, on every platform.
//
// What goes in, in this order, as little-endian 64-bit integers through 64-bit FNV-1a:
//   1. every scene object active in the hierarchy, walked depth first from the active scene's roots in
//      sibling order: the bytes of its name, its world position (scene units x 1024, rounded to the
//      nearest integer) and its world rotation (the unit quaternion with w made non-negative, each
//      component x 65536, rounded), then its child count;
//   2. the level-flow state (its index in GameRoot::States, -1 with no gameplay root);
//   3. the hero's hit points (-1 without a hero), the level's counters (hero throws, hit points lost,
//      boss attacks) and the saved coin total.
// Quantising the poses keeps the hash from hanging on the last bits of a float (-0 against +0, a sum
// done in another order by another compiler) while any real change of where something is moves it.

#include <cstdint>
#include <string_view>

namespace eng {
class Engine;
}

namespace brawl {

// 64-bit FNV-1a over a stream of values (see the top of this file for what the game feeds it).
class HashStream {
public:
    void Bytes(std::string_view bytes);
    void Int(std::int64_t value);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;  // the FNV-1a 64 offset basis
};

// The simulation hash of the engine's active scene (see the top of this file).
std::uint64_t SimulationHash(const eng::Engine& engine);

}  // namespace brawl
