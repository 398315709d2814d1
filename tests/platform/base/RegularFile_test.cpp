/*
 * Checks which paths the file openers accept: writing takes regular files only, while reading also
 * goes through a link to one. The fixture puts special files in "inside" and keeps a plain file
 * next to that folder as the target for links, so a write that slipped through a link would show
 * in its contents. The error texts are compared word for word, so changing their wording breaks
 * these tests.
 */
#include "platform/base/RegularFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test_support::Special;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("outside.txt", "keep me");
        fs::create_directories(root / "inside");
    }
    // `name` in the folder made into `kind`; false (the case skipped) where the machine refuses.
    bool Make(const std::string& name, Special kind) const {
        return test_support::MakeSpecial(root / "inside" / name, kind, root / "outside.txt");
    }
    const test_support::AssetFolder folder;
    const fs::path& root = folder.root;
};

TEST_F(RegularFileTest, WritingOpensOnlyARegularFileAndNeverFollowsALink) {
    using Open = FileHandle (*)(const fs::path&, std::string*);
    // Both openers have the same signature, so one loop holds them to the same rules.
    const std::pair<const char*, Open> opens[] = {{"append", &regular_file::OpenForAppending},
                                                  {"replace", &regular_file::OpenForReplacing}};
    for (const auto& [what, open] : opens) {
        for (const Special kind : test_support::AllSpecials()) {
            // The prefix gives each opener special files of its own, so the second round does not
            // run into names made in the first.
            const std::string name = std::string(what) + "-" + test_support::KindWords(kind);
            if (!Make(name, kind)) continue;
            SCOPED_TRACE(name);
            std::string error;
            const FileHandle file = open(root / "inside" / name, &error);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(error, "is " + test_support::KindWords(kind) + ", not a regular file");
            // Asking about the path alone must give the same words as trying to open it.
            EXPECT_EQ(regular_file::NotRegularReason(root / "inside" / name), error);
        }
        std::string error;
        EXPECT_FALSE(open(root / "inside", &error).IsOpen()) << what;
        EXPECT_EQ(error, "is a directory, not a regular file") << what;
    }
    EXPECT_EQ(test_support::Contents(root / "outside.txt"), "keep me") << "a link is never written through";
}

TEST_F(RegularFileTest, AFifoWithAReaderIsRefusedToo) {
    ASSERT_TRUE(Make("fifo", Special::Fifo));
    // O_NONBLOCK lets this open return at once though nobody writes. With a reader present, the
    // system itself would let a FIFO be opened for writing, so the refusal has to come from a
    // check of the file's type. The handle stays in scope until the end for that reason.
    const FileHandle reader(::open((root / "inside" / "fifo").c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.IsOpen());
    std::string error;
    EXPECT_FALSE(regular_file::OpenForAppending(root / "inside" / "fifo", &error).IsOpen());
    EXPECT_EQ(error, "is a FIFO, not a regular file");
}

TEST_F(RegularFileTest, ReadingFollowsALinkToAFileButNeverOpensAFifoOrADevice) {
    struct Case {
        Special kind;
        std::string error;  // "" when it opens
    };
    // A plain blocking open of a FIFO without a writer would wait and hang the test, so the
    // refusal must come without such a wait.
    const Case cases[] = {{Special::Fifo, "is a FIFO, not a regular file"},
                          {Special::Device, "is a device node, not a regular file"},
                          {Special::Symlink, ""}};
    for (const Case& c : cases) {
        const std::string name = test_support::KindWords(c.kind);
        if (!Make(name, c.kind)) continue;
        SCOPED_TRACE(name);
        std::string error;
        const FileHandle file = regular_file::OpenForReading(root / "inside" / name, &error);
        EXPECT_EQ(file.IsOpen(), c.error.empty());
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(regular_file::OpenForReading(root / "inside" / "missing", &error).IsOpen());
    // A missing file gets the system's own error text, not the "not a regular file" wording.
    EXPECT_EQ(error, "cannot be opened: No such file or directory");
}

TEST_F(RegularFileTest, ARegularFileIsAppendedToOrReplaced) {
    folder.Write("inside/plain.txt", "one\n");
    std::string error;
    {
        // The inner block ends the handle's life before the contents are read back.
        const FileHandle file = regular_file::OpenForAppending(root / "inside" / "plain.txt", &error);
        ASSERT_TRUE(file.IsOpen()) << error;
        ASSERT_TRUE(regular_file::WriteAll(file.Fd(), "two\n", 4));
    }
    EXPECT_EQ(test_support::Contents(root / "inside" / "plain.txt"), "one\ntwo\n");
    {
        // The file holds "one\ntwo\n" here. Without truncation, writing three bytes would leave
        // "new\ntwo\n".
        const FileHandle file = regular_file::OpenForReplacing(root / "inside" / "plain.txt", &error);
        ASSERT_TRUE(file.IsOpen()) << error;
        ASSERT_TRUE(regular_file::WriteAll(file.Fd(), "new", 3));
    }
    EXPECT_EQ(test_support::Contents(root / "inside" / "plain.txt"), "new");
    EXPECT_EQ(regular_file::NotRegularReason(root / "inside" / "plain.txt"), "");
    // A missing path gives no reason, the same as a regular file, so an empty answer does not
    // prove that the file exists.
    EXPECT_EQ(regular_file::NotRegularReason(root / "inside" / "missing"), "");
}

}  // namespace
}  // namespace eng
