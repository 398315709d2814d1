/*
 * Stores a byte block with a trailing 64-bit checksum and verifies it when reading back. Write
 * completes a temporary file and then renames it over the target; Read strips the checksum and
 * compares it. Both return an empty string on success and otherwise a phrase describing the
 * failure.
 */
#include "platform/base/CheckedFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace eng::checked_file {

// An empty input returns the starting hash unchanged. Passing one piece's result as the start for
// the next gives the same value as hashing the pieces joined together.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string Write(const std::filesystem::path& file, std::vector<unsigned char> bytes) {
    const std::uint64_t sum = Fnv1a(bytes.data(), bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(&sum);
    bytes.insert(bytes.end(), s, s + sizeof sum);

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create the folder: " + ec.message();
    // A name of this process and call of its own, so two writers of one file never share a temp file.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return std::string("cannot open for writing: ") + std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return "write failed";
        }
    }
    // On POSIX, rename replaces an existing target in one step, so a reader opens either the old
    // file or the new one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot move into place: " + ec.message();
    }
    return {};
}

// After a failed checksum, bytes still holds the rejected payload, so callers must test the result
// first.
std::string Read(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be opened";
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot be read";
    std::uint64_t sum = 0;
    // A file of 8 bytes holds an empty payload; 7 bytes cannot hold the checksum.
    if (bytes.size() < sizeof sum) return "is truncated";
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    bytes.resize(bytes.size() - sizeof sum);
    if (sum != Fnv1a(bytes.data(), bytes.size())) return "fails its checksum";
    return {};
}

}  // namespace eng::checked_file
