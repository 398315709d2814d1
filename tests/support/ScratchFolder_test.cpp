/*
 * Checks both endings of a scratch folder: removed after a passing case, kept after a failing one.
 * A real failure would fail this run too, so the last case starts the same executable again on a
 * disabled case that fails on purpose, then finds the kept folder through the child's output.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, IsFreshAndNamedAfterTheCaseAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        const test_support::ScratchFolder scratch("scratch");
        kept = scratch.path();
        EXPECT_TRUE(fs::is_directory(kept));
        EXPECT_TRUE(fs::is_empty(kept));
        EXPECT_NE(kept.filename().string().find("scratch_ScratchFolder.IsFreshAndNamedAfterTheCase"),
                  std::string::npos)
            << kept;
        fs::create_directories(scratch / "a" / "b");
        std::ofstream(scratch / "a" / "b" / "file") << "left behind";
    }
    EXPECT_FALSE(fs::exists(kept)) << "a passed case leaves nothing in the temp folder";
}

// Fails on purpose; run only by the case below, in a process of its own.
TEST(ScratchFolder, DISABLED_FailsWithAFileInItsFolder) {
    const test_support::ScratchFolder scratch("scratch");
    std::ofstream(scratch / "evidence") << "what the failed case left";
    // Marks the case failed without leaving it; `scratch` is destroyed afterwards, sees the
    // failure and keeps its folder.
    ADD_FAILURE() << "failing on purpose";
}

TEST(ScratchFolder, AFailedCaseKeepsItsFolderAndSaysWhere) {
    // Without CTest's shard variables, which would leave the one case to another shard.
    const std::string cmd = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" +
                            fs::read_symlink("/proc/self/exe").string() +
                            "' --gtest_also_run_disabled_tests "
                            "--gtest_filter=ScratchFolder.DISABLED_FailsWithAFileInItsFolder 2>&1";
    // The pipe carries only standard output, so the command's 2>&1 is what brings in the folder
    // message, printed on stderr.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    EXPECT_NE(pclose(p), 0) << "the failing case fails its run";
    const std::string tag = "scratch folder of the failed case kept: ";
    const std::size_t at = out.find(tag);
    ASSERT_NE(at, std::string::npos) << out;
    // The path runs from the tag to the line's end; it holds the child's process id, so it can't
    // be worked out here.
    const fs::path kept = out.substr(at + tag.size(), out.find('\n', at) - at - tag.size());
    EXPECT_TRUE(fs::exists(kept / "evidence")) << kept;
    // The child left its folder on purpose, so this case has to remove it.
    fs::remove_all(kept);
}

}  // namespace
