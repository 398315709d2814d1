#include "platform/base/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::heap_policy {

bool KeepBigBlocksApart() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Setting the threshold at all is what stops the library from moving it (it then stays put for the
    // run); the trim threshold keeps its default.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) == 1;
#else
    // Another C library (the phones' own allocators give freed pages back by themselves), or a
    // sanitizer's allocator, which ignores this anyway.
    return false;
#endif
}

}  // namespace eng::heap_policy
