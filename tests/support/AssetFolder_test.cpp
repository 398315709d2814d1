// The test kit's scratch folder: named after the running test and the process, files written with their
// folders, gone when it ends.

#include "support/AssetFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameBinary.h"

namespace {

TEST(AssetFolderTest, IsNamedAfterTheTestAndProcessHoldsWhatIsWrittenAndGoesAtTheEnd) {
    // Declared outside the block so the path outlives both folders and can be checked once their
    // destructors have run.
    std::filesystem::path kept;
    {
        const test_support::AssetFolder folder;
        const test_support::AssetFolder other("second");
        kept = folder.root;
        const std::string name = folder.root.filename().string();
        // With no label the name is just suite, dot, case, dash and process id; `other` gets
        // ".second" before the dash.
        EXPECT_EQ(name, "AssetFolderTest.IsNamedAfterTheTestAndProcessHoldsWhatIsWrittenAndGoesAtTheEnd-" +
                            std::to_string(::getpid()));
        EXPECT_NE(other.root, folder.root) << "a label tells two folders of one test apart";
        EXPECT_TRUE(std::filesystem::is_directory(folder.root));

        folder.Write("deep/er/file.json", R"({"a": 1})");
        EXPECT_EQ(test_support::ReadFile(folder / "deep/er/file.json"), R"({"a": 1})");
        // Two characters over the earlier eight: text left from the first write would show if the
        // file were not truncated.
        folder.Write("deep/er/file.json", "{}");
        EXPECT_EQ(test_support::ReadFile(folder / "deep/er/file.json"), "{}")
            << "a rewrite replaces the text";
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(AssetFolderTest, StartsEmptyEvenWhereAnEarlierRunLeftFiles) {
    std::filesystem::path root;
    {
        // Made only to learn the path; its destructor removes the directory, so the test makes it
        // again below.
        const test_support::AssetFolder folder;
        root = folder.root;
    }
    std::filesystem::create_directories(root);
    std::ofstream(root / "left-over.txt") << "from a killed run";
    const test_support::AssetFolder folder;
    // Were the paths different, the emptiness check below would prove nothing about the left-over
    // file.
    ASSERT_EQ(folder.root, root);
    EXPECT_TRUE(std::filesystem::is_empty(folder.root));
}

}  // namespace
