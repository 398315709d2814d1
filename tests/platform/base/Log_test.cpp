/*
 * Checks the log file end to end: the format of its lines, the move of a full file to a second
 * name, and the refusal of a path that holds something other than a regular file. The fixture
 * gives a test its own folder and turns the stderr echo off, because the log is state shared by
 * the whole process. The tests open, write and close the log before they read it back through
 * Lines, so what they compare is what reached the disk.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEchoToStderr(false); }
    // Runs after a failed ASSERT too, which leaves the test body before its own CloseLogFile.
    void TearDown() override {
        Debug::CloseLogFile();  // before the folder goes
        Debug::SetEchoToStderr(true);
    }
    // Declared before `dir`, which is a reference into it.
    const test_support::AssetFolder folder;
    const fs::path& dir = folder.root;
};

TEST_F(LogFileTest, EveryLineCarriesTheSecondsSinceStartAndErrorsStandOut) {
    const fs::path file = dir / "brawl.log";
    ASSERT_TRUE(Debug::OpenLogFile(file.string()));
    Debug::Log("first");
    Debug::LogError("broken");
    Debug::CloseLogFile();
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    // Group 1 is the text after the bracketed time: "[  0.012] first" gives "first". The spaces
    // allowed before the digits are padding.
    const std::regex timed(R"(\[ *[0-9]+\.[0-9]{3}\] (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, timed)) << lines[0];
    EXPECT_EQ(m[1], "first");
    ASSERT_TRUE(std::regex_match(lines[1], m, timed)) << lines[1];
    EXPECT_EQ(m[1], "ERROR: broken");
}

TEST_F(LogFileTest, AFullLogMovesAsideSoTwoFilesAtMostAreKept) {
    const fs::path file = dir / "brawl.log";
    const fs::path rotated = dir / "brawl.1.log";
    EXPECT_EQ(Debug::RotatedLogPath(file.string()), rotated.string());
    constexpr std::size_t limit = 2000;
    ASSERT_TRUE(Debug::OpenLogFile(file.string(), limit));
    const std::string filler(90, 'x');
    // A line is more than 100 bytes with its time, so 100 lines come to over 10,000 bytes against
    // a limit of 2000. The log has to move aside several times, which is what makes the count of
    // two files below mean something.
    for (int i = 0; i < 100; ++i) Debug::Log("line " + std::to_string(i) + " " + filler);
    Debug::CloseLogFile();
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_LE(fs::file_size(file), limit);
    EXPECT_LE(fs::file_size(rotated), limit + 200) << "a file passes its limit by one line at most";
    const auto current = Lines(file);
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.back().find("line 99 "), std::string::npos) << "the newest lines are kept";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);

    // A log left at its limit by an earlier run is moved aside when the next run opens it.
    std::ofstream(file, std::ios::trunc) << std::string(limit, 'y') << '\n';
    // The file now holds 2001 bytes, one past the limit, in a single line. That line must end up
    // alone in the rotated file, in place of the many lines there before.
    ASSERT_TRUE(Debug::OpenLogFile(file.string(), limit));
    Debug::Log("next run");
    Debug::CloseLogFile();
    EXPECT_EQ(Lines(file).size(), 1u);
    EXPECT_EQ(Lines(rotated).size(), 1u) << "the older rotated file is replaced";
}

// Something in place of brawl.log (a link out of the folder, a FIFO, a device) is never opened or written
// through: one line says so and the run goes on logging to stderr.
TEST_F(LogFileTest, ALinkFifoOrDeviceInPlaceOfTheLogIsRefusedWithOneLine) {
    folder.Write("outside.log", "not the game's\n");
    for (const test_support::Special kind : test_support::AllSpecials()) {
        const std::string words = test_support::KindWords(kind);
        const fs::path file = dir / (words + ".log");
        if (!test_support::MakeSpecial(file, kind, dir / "outside.log")) continue;
        SCOPED_TRACE(words);
        std::vector<std::string> said;
        // The sink holds a reference to `said`, so it is taken out again before this turn of the
        // loop ends. It gets the bare text, without the time the file's lines carry.
        Debug::SetSink([&said](std::string_view line) { said.emplace_back(line); });
        EXPECT_FALSE(Debug::OpenLogFile(file.string()));
        Debug::Log("after");
        Debug::SetSink({});
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0], "ERROR: cannot open log file " + file.string() + ": it is " + words +
                               ", not a regular file; this run logs to stderr only");
        EXPECT_EQ(said[1], "after") << "the log goes on without its file";
    }
    EXPECT_EQ(test_support::Contents(dir / "outside.log"), "not the game's\n");
}

}  // namespace
}  // namespace eng
