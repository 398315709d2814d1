#include "platform/base/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// Bytes the heap holds in blocks with pages of their own.
std::size_t OwnPageBytes() {
    return mallinfo2().hblkhd;
}

void* Touched(std::size_t bytes) {
    void* volatile block = std::malloc(bytes);
    static_cast<char*>(block)[bytes - 1] = 1;
    return block;
}
#endif

// The library's default moves the threshold up to the size of each big block freed, so a smaller big
// block allocated after that stays in the heap and its pages with it. With the policy it gets pages of
// its own, which go back to the system when it is freed.
TEST(HeapPolicy, BigBlocksAfterABiggerOneWasFreedStillGoBackToTheSystem) {
#if defined(__GLIBC__)
    if (!eng::heap_policy::KeepBigBlocksApart()) GTEST_SKIP() << "this allocator takes no heap policy";
    std::free(Touched(4 * 1024 * 1024));
    const std::size_t before = OwnPageBytes();
    void* block = Touched(eng::heap_policy::kOwnPagesFrom * 2);
    EXPECT_GE(OwnPageBytes(), before + eng::heap_policy::kOwnPagesFrom * 2);
    std::free(block);
    EXPECT_EQ(OwnPageBytes(), before);

    // Small blocks still come from the heap.
    void* small = Touched(eng::heap_policy::kOwnPagesFrom / 4);
    EXPECT_EQ(OwnPageBytes(), before);
    std::free(small);
#else
    GTEST_SKIP() << "no glibc";
#endif
}

}  // namespace
