// The binary in a real window: it boots into the first level, the bot taps start and steers, and the
// arena is drawn.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <stb/stb_image.h>  // implementation compiled once in the window tests (Renderer_gltest.cpp)

namespace {

TEST(GameWindowTest, FreshInstallBootsIntoTheArenaAndPlaysAfterTheTap) {
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "gamewindow_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    // Under the sanitizers the windowed child is leak-checked too (what D-Bus keeps is suppressed by the
    // sanitizer preset's list; Mesa's driver stays loaded so what it keeps is still referenced).
    const std::string cmd = std::string(BRAWL_GAME_BINARY) + " --autoplay --frames 90 --seed 3 --data-dir " +
                            (dir / "data").string() + " --screenshot " + shot + " >" +
                            (dir / "run.log").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::ifstream logFile(dir / "run.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("CURRENT STATE Game"), std::string::npos) << "the tap started the fight:\n" << log;
    // Running flat out, each frame is drawn while the next is simulated: every one still reaches the
    // screen, the last included, and the level shows before it is playable.
    EXPECT_NE(log.find("frame times: 90 frames"), std::string::npos) << log;
    EXPECT_EQ(log.find("went on screen with"), std::string::npos) << "a frame was shown mixed with the next";
    EXPECT_LT(log.find("level on screen"), log.find("level playable on screen")) << log;
    // The save store, opened while the window opened, is the run's durable store and was written.
    EXPECT_NE(log.find("save store: " + (std::filesystem::absolute(dir) / "data" / "save.db").string() +
                       " (journal wal, synchronous full)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("in memory"), std::string::npos) << log;
    EXPECT_GT(std::filesystem::file_size(dir / "data" / "save.db"), 0u);

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    auto at = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * width + x) * 4; };
    // Most of the top row is sky (blue over red), most of the bottom row the arena's land: grass or
    // sand, green over blue either way (the sea and the sky are blue over green).
    int sky = 0, land = 0;
    for (int x = 0; x < width; ++x) {
        const unsigned char* top = at(x, 2);
        const unsigned char* bottom = at(x, height - 3);
        sky += top[2] > top[0] ? 1 : 0;
        land += bottom[1] > bottom[2] ? 1 : 0;
    }
    EXPECT_GT(sky, width / 3);
    EXPECT_GT(land, width * 4 / 5);
    stbi_image_free(pixels);
}

TEST(GameWindowTest, TheFirstFrameShowsTheBootScreenWithTheTitle) {
    const std::filesystem::path dir = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "gamewindow_boot_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "boot.png").string();
    const std::string cmd = std::string(BRAWL_GAME_BINARY) + " --frames 1 --seed 3 --data-dir " +
                            (dir / "data").string() + " --screenshot " + shot + " >" +
                            (dir / "run.log").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * width + x) * 4; };
    // A dark blue backdrop at the corners (not the level's sky), and the yellow title across the upper
    // middle: rows around 38% of the height hold gold pixels (red and green high, blue low).
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{width - 4, height - 4}}) {
        const unsigned char* p = at(x, y);
        EXPECT_LT(p[0], 80);
        EXPECT_GT(p[2], p[0]);
    }
    int gold = 0;
    for (int y = height * 33 / 100; y < height * 43 / 100; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = at(x, y);
            gold += p[0] > 200 && p[1] > 160 && p[2] < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 2000) << "the title is on the first frame";
    stbi_image_free(pixels);
}

}  // namespace
