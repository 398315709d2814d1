#pragma once
// How the process's heap hands memory back to the system. The C library's defaults suit a server, not a
// game that loads, draws and frees in bursts:
// - Each time a big block is freed, the library raises the size above which a block gets pages of its
//   own, and the amount of free memory the heap may keep at its top. After the first big buffer goes (a
//   font atlas handed to the driver, a file read whole) every later big buffer of the run lands inside
//   the heap, and the heap keeps those pages after they are freed.
// - Each thread that allocates gets a heap of its own, which keeps what is freed into it: a scene parsed
//   on a worker and freed by the main thread goes back to the worker's heap, where nothing reuses it.
// Big buffers here are almost all short-lived (file contents, pictures on their way to the driver, the
// driver's own upload and compile scratch), and the workers are few, short and rarely allocate at the
// same time, so the game keeps the thresholds fixed and one heap for all threads: the run's peak memory
// is what is alive, not what once was. The heap keeps a couple of megabytes free at its top, though: a
// frame's small allocations (most of them the driver's, for vertices and bins) come and go every frame.
// With the library's 128 KiB, handing those pages back and faulting them in again cost 7% of a level frame
// on the software rasteriser (8,354 heap resizes in 500 frames). 2 MiB resizes the heap 342 times in those
// frames, with no frame cost to measure; 4 MiB (135 times) held about 1 MB more at the peak, and 1 MiB
// (1,537 times) saved only half a megabyte more.

#include <cstddef>

namespace eng::heap_policy {

// Blocks of at least this many bytes get pages of their own and give them back when freed.
inline constexpr std::size_t kOwnPagesFrom = 128 * 1024;
// Free memory the heap keeps at its top before it gives any back.
inline constexpr std::size_t kKeptAtTop = 2 * 1024 * 1024;

// Applies the policy to the whole process. Call once, first thing in main, before any thread starts.
// False where the C library offers no such control (then nothing changes and the defaults stay).
bool Apply();

}  // namespace eng::heap_policy
