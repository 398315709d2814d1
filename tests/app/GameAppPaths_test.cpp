// Where the game looks for its own files: from the executable's real folder, in a build tree and in an
// installed layout, with --assets always first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameApp.h"

namespace brawl {
namespace {

namespace fs = std::filesystem;

TEST(GameAppPaths, ExecutableDirIsTheRealFolderWhateverArgv0Says) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const fs::path real = fs::path(self).parent_path();
    // A launch from PATH gives a bare name, a launch through a link another folder's path.
    for (const std::string argv0 : {"brawl", "./brawl", "/nowhere/bin/brawl", ""}) {
        EXPECT_EQ(GameApp::ExecutableDir(argv0), real) << "argv[0] '" << argv0 << "'";
    }
}

TEST(GameAppPaths, AssetsComeFromTheFlagThenBesideTheExecutableThenTheInstallThenTheSource) {
    const fs::path root = fs::path(BRAWL_TEST_BINARY_DIR) / "gameapp_paths";
    fs::remove_all(root);
    const fs::path buildTree = root / "build", prefix = root / "prefix", bare = root / "bare" / "bin";
    fs::create_directories(buildTree / "assets");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "brawl" / "assets");
    fs::create_directories(bare);
    // Both layouts at once: the build tree's own folder wins.
    fs::create_directories(root / "both" / "bin" / "assets");
    fs::create_directories(root / "both" / "share" / "brawl" / "assets");

    struct Case {
        std::string flag;
        fs::path exeDir;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"", buildTree, buildTree / "assets"},
        {"", prefix / "bin", prefix / "share" / "brawl" / "assets"},
        {"", root / "both" / "bin", root / "both" / "bin" / "assets"},
        {"", bare, fs::path(BRAWL_SOURCE_ASSETS)},
        {(root / "mine").string(), prefix / "bin", root / "mine"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameApp::FindAssets(c.flag, c.exeDir), c.expected)
            << "from " << c.exeDir << ", flag '" << c.flag << "'";
    }
    EXPECT_EQ(
        GameApp::BakedFontFolders(prefix / "bin"),
        (std::vector<fs::path>{prefix / "bin" / "fontcache", prefix / "share" / "brawl" / "fontcache"}));
    fs::remove_all(root);
}

}  // namespace
}  // namespace brawl
