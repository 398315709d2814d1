/*
 * Checks how the save folder and the cache folder are picked from three given strings, and how a
 * lock file inside such a folder admits one holder at a time. Resolution takes the flag, the XDG
 * value and the home folder as arguments and creates the folder it settles on; a failure is
 * reported in the result. The lock tests work on a folder that already exists and read the outcome
 * from the lock's state: held, held by another, or unavailable. Each test gets a scratch folder
 * from the fixture.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    const test_support::AssetFolder folder;
    // Refers into folder, so it has to be declared after it.
    const fs::path& root = folder.root;
};

TEST_F(DataFolderTest, FlagThenXdgThenHomeAndTheFolderIsCreated) {
    const std::string flag = (root / "flag" / "nested").string();
    const std::string xdg = (root / "xdg").string();
    const std::string home = (root / "home").string();
    struct Case {
        std::string flag, xdg, home;
        fs::path expected;
    };
    // The flag is taken as it is, while the XDG value and home get further path parts. The last
    // two rows share one result, so the second of them finds the folder already there, which must
    // count as success.
    const Case cases[] = {
        {flag, xdg, home, root / "flag" / "nested"},
        {"", xdg, home, root / "xdg" / "brawl"},
        {"", "relative/xdg", home, root / "home" / ".local" / "share" / "brawl"},  // ignored as invalid
        {"", "", home, root / "home" / ".local" / "share" / "brawl"},
    };
    for (const Case& c : cases) {
        DataFolder::Result result = DataFolder::Resolve(c.flag, c.xdg, c.home);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(fs::path(result.path), c.expected);
        EXPECT_TRUE(fs::is_directory(result.path)) << result.path;
    }
    EXPECT_EQ(DataFolder::SavePath((root / "xdg" / "brawl").string()),
              (root / "xdg" / "brawl" / "save.db").string());

    // The cache folder goes by the same rules under its own variable and ~/.cache.
    const Case caches[] = {
        {flag, xdg, home, root / "flag" / "nested"},
        {"", xdg, home, root / "xdg" / "brawl"},
        {"", "relative/xdg", home, root / "home" / ".cache" / "brawl"},
        {"", "", home, root / "home" / ".cache" / "brawl"},
    };
    for (const Case& c : caches) {
        DataFolder::Result result = DataFolder::ResolveCache(c.flag, c.xdg, c.home);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(fs::path(result.path), c.expected);
        EXPECT_TRUE(fs::is_directory(result.path)) << result.path;
    }
    const DataFolder::Result none = DataFolder::ResolveCache("", "", "");
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error.find("cache folder"), std::string::npos) << none.error;
}

TEST_F(DataFolderTest, ARelativeFlagBecomesAbsolute) {
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    DataFolder::Result result = DataFolder::Resolve("saves", "", "");
    // The working directory belongs to the whole process, so it is put back before an assertion
    // can leave the test early.
    fs::current_path(previous);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(fs::path(result.path), root / "saves");
}

TEST_F(DataFolderTest, NoUsableFolderIsAnErrorNotAGuess) {
    std::ofstream(root / "file") << "in the way";
    const DataFolder::Result blocked = DataFolder::Resolve((root / "file").string(), "", "");
    EXPECT_FALSE(blocked.ok());
    EXPECT_TRUE(blocked.path.empty());
    EXPECT_NE(blocked.error.find((root / "file").string()), std::string::npos) << blocked.error;

    // A regular file in the middle of the path prevents the directories from being created.
    const DataFolder::Result below = DataFolder::Resolve((root / "file" / "sub").string(), "", "");
    EXPECT_FALSE(below.ok());

    const DataFolder::Result nothing = DataFolder::Resolve("", "", "");
    EXPECT_FALSE(nothing.ok());
    EXPECT_TRUE(nothing.path.empty());
}

// flock locks belong to an open file, so a second Take in this very process meets the first as another
// copy would (the two-process case, and a killed holder, run the game binary: tests/app/).
TEST_F(DataFolderTest, OneHolderAtATimeAndTheFolderIsFreeOnceItLetsGo) {
    // On the heap so that reset() below can release the lock at a chosen point while second is
    // still alive.
    auto first = std::make_unique<DataFolderLock>(DataFolderLock::Take(root.string()));
    ASSERT_EQ(first->GetState(), DataFolderLock::State::Held) << first->Error();
    const DataFolderLock second = DataFolderLock::Take(root.string());
    EXPECT_EQ(second.GetState(), DataFolderLock::State::HeldByAnother);
    EXPECT_EQ(second.HolderPid(), static_cast<long>(getpid())) << "the holder's id is in the lock file";
    first.reset();
    EXPECT_EQ(DataFolderLock::Take(root.string()).GetState(), DataFolderLock::State::Held);
}

TEST_F(DataFolderTest, ALinkFifoOrDeviceInPlaceOfTheLockFileIsNeverUsed) {
    std::ofstream(root / "outside") << "kept";
    for (const test_support::Special kind : test_support::AllSpecials()) {
        const fs::path sub = root / test_support::KindWords(kind);
        fs::create_directories(sub);
        // A kind that cannot be made here is passed over. Each kind gets a folder of its own, so
        // leftovers of one cannot affect the next.
        if (!test_support::MakeSpecial(DataFolder::LockPath(sub.string()), kind, root / "outside")) continue;
        SCOPED_TRACE(sub.filename().string());
        const DataFolderLock lock = DataFolderLock::Take(sub.string());
        EXPECT_EQ(lock.GetState(), DataFolderLock::State::Unavailable);
        EXPECT_EQ(lock.Error(), "it is " + test_support::KindWords(kind) + ", not a regular file");
    }
    // This file was handed to MakeSpecial each time; its unchanged text shows that no lock data
    // was written through to it.
    EXPECT_EQ(test_support::Contents(root / "outside"), "kept");
}

}  // namespace
}  // namespace eng
