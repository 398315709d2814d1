#pragma once
// How the process's heap hands memory back to the system. The C library's default raises the size
// above which a block gets pages of its own each time such a block is freed, so after the first big
// buffer goes (a font atlas handed to the driver, a file read whole) every later big buffer of the run
// lands inside the heap, and the heap keeps those pages after they are freed. Big buffers here are
// almost all short-lived (file contents, pictures on their way to the driver, the driver's own upload
// and compile scratch), so the game keeps the threshold fixed instead: such a buffer goes back to the
// system the moment it is freed, and the run's peak memory is what is alive, not what once was.

#include <cstddef>

namespace eng::heap_policy {

// Blocks of at least this many bytes get pages of their own and give them back when freed.
inline constexpr std::size_t kOwnPagesFrom = 128 * 1024;

// Applies the policy to the whole process. Call once, first thing in main, before any thread starts.
// False where the C library offers no such control (then nothing changes and the default stays).
bool KeepBigBlocksApart();

}  // namespace eng::heap_policy
