#include "platform/base/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
void* Touched(std::size_t bytes) {
    void* volatile block = std::malloc(bytes);
    static_cast<char*>(block)[bytes - 1] = 1;
    return block;
}

// In a process of its own (a fresh heap): frees a big block, then a smaller big one, and exits 0 when
// the heap kept no more than its trim threshold of free pages at its top.
[[noreturn]] void FreeBigBlocksAndExit() {
    eng::heap_policy::KeepBigBlocksApart();
    // With the library's default, freeing this raises the big-block size to 4 MiB and the size the heap
    // may keep free at its top to 8 MiB, for the rest of the run.
    std::free(Touched(4u << 20));
    std::free(Touched(2u << 20));
    const std::size_t kept = mallinfo2().keepcost;
    std::fprintf(stderr, "heap keeps %zu bytes free at its top\n", kept);
    std::_Exit(kept <= 2 * eng::heap_policy::kOwnPagesFrom ? 0 : 1);
}
#endif

// A freed big buffer leaves the process, however big the buffers freed before it were.
TEST(HeapPolicyDeathTest, FreedBigBuffersGoBackToTheSystemAfterABiggerOne) {
#if defined(__GLIBC__)
    if (!eng::heap_policy::KeepBigBlocksApart()) GTEST_SKIP() << "this allocator takes no heap policy";
    // "threadsafe" starts the test binary again for the check, so it sees a fresh heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FreeBigBlocksAndExit(), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "no glibc";
#endif
}

}  // namespace
