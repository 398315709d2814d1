// The binary end to end: a headless run of the boot scene, and the assets check on good and broken data.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int RunGame(const std::string& args) {
    const std::string cmd = std::string(BRAWL_GAME_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameAppTest, HeadlessBootRunAndAssetsCheck) {
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "gameapp_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(RunGame("--headless --frames 100 --seed 1 --data-dir " + (dir / "data").string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "save.db"))
        << "the save store lives in the data folder";
    EXPECT_EQ(RunGame("--check-assets --assets " + std::string(BRAWL_SOURCE_ASSETS)), 0)
        << "the shipped assets are valid";

    const std::filesystem::path broken = dir / "assets";
    std::filesystem::copy(BRAWL_SOURCE_ASSETS, broken, std::filesystem::copy_options::recursive);
    std::ofstream(broken / "scenes" / "Boot.json")
        << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    EXPECT_EQ(RunGame("--check-assets --assets " + broken.string()), 1);
    EXPECT_EQ(RunGame("--headless --frames 5 --assets " + broken.string() + " --data-dir " +
                      (dir / "data").string()),
              1)
        << "a boot scene that cannot be read is a clear failure, not a silent empty run";
    EXPECT_EQ(RunGame("--generate-arena ArenaMeadow --assets " + broken.string()), 2)
        << "authoring needs --dev";
    EXPECT_EQ(RunGame("--headless --frames 20 --level 3 --data-dir " + (dir / "data").string()), 0);
}

}  // namespace
