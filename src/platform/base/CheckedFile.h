#pragma once
// Files the game makes for itself and can always make again (baked font atlases, compiled GPU programs):
// read whole, written beside and renamed over so a crash mid-write never leaves half a file under the
// name, and closed by a checksum of everything before it so a damaged file is found and rebuilt, never
// trusted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng::checked_file {

// The seed of every key and checksum; the font caches already on players' disks were made with it.
constexpr std::uint64_t kHashSeed = 1469598103934665603ULL;

// FNV-1a's 64-bit step, continued from `hash`: cache keys and the files' checksums.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = kHashSeed);

template <typename T>
std::uint64_t FnvValue(const T& value, std::uint64_t hash) {
    return Fnv1a(&value, sizeof value, hash);
}

// Writes `bytes` and their checksum into `file`, making its folder; empty on success, otherwise why not.
std::string Write(const std::filesystem::path& file, std::vector<unsigned char> bytes);

// Reads a file made by Write into `bytes`, without the checksum; empty on success, otherwise what is wrong
// with it ("cannot be opened", "is truncated", "fails its checksum").
std::string Read(const std::filesystem::path& file, std::vector<unsigned char>& bytes);

}  // namespace eng::checked_file
