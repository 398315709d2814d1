#include "platform/base/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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
// neither stayed in the heap.
[[noreturn]] void FreeBigBlocksAndExit() {
    eng::heap_policy::Apply();
    // With the library's default, freeing this raises the big-block size to 8 MiB and the size the heap
    // may keep free at its top to 16 MiB, for the rest of the run: the next big block would be kept.
    std::free(Touched(8u << 20));
    std::free(Touched(6u << 20));
    const std::size_t kept = mallinfo2().keepcost;
    std::fprintf(stderr, "heap keeps %zu bytes free at its top\n", kept);
    std::_Exit(kept < (6u << 20) ? 0 : 1);
}

// How many heaps the C library has made so far (its own report, one <heap> element each).
int HeapCount() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++count;
    std::free(text);
    return count;
}

// In a process of its own: exits 0 when a new thread allocates from the heap already there rather than
// from one of its own.
[[noreturn]] void AllocateOnAThreadAndExit() {
    eng::heap_policy::Apply();
    const int before = HeapCount();
    std::thread([] { std::free(Touched(64 * 1024)); }).join();
    const int after = HeapCount();
    std::fprintf(stderr, "heaps %d -> %d\n", before, after);
    std::_Exit(after == before ? 0 : 1);
}
#endif

// A freed big buffer leaves the process, however big the buffers freed before it were, and every
// thread allocates from the one heap.
TEST(HeapPolicyDeathTest, FreedBigBuffersGoBackToTheSystemAndThreadsShareOneHeap) {
#if defined(__GLIBC__)
    if (!eng::heap_policy::Apply()) GTEST_SKIP() << "this allocator takes no heap policy";
    // "threadsafe" starts the test binary again for the check, so it sees a fresh heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FreeBigBlocksAndExit(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(AllocateOnAThreadAndExit(), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "no glibc";
#endif
}

}  // namespace
