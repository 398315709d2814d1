#include "platform/base/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::heap_policy {

bool Apply() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Setting either threshold at all is what stops the library from moving them (both then stay put
    // for the run).
    const bool fixed = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) == 1 &&
                       mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptAtTop)) == 1;
    const bool shared = mallopt(M_ARENA_MAX, 1) == 1;
    return fixed && shared;
#else
    // Another C library (the phones' own allocators give freed pages back by themselves), or a
    // sanitizer's allocator, which ignores this anyway.
    return false;
#endif
}

}  // namespace eng::heap_policy
