// The desktop event log: one JSON object per line, buffered until sent, written at close, rotated at its
// size limit.

#include "platform/analytics/LocalEventLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace eng {
namespace {

// Every test gets its own folder and a clock that stands still, so the text of an event depends on
// nothing but the test.
class LocalEventLogTest : public ::testing::Test {
protected:
    // A file that cannot be opened gives no lines rather than an error, and the newline after the
    // last event adds no empty line.
    std::vector<std::string> Lines(const std::string& path) const {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static LocalEventLog::Clock FixedClock() {
        return [] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'798'146'354'123LL));
        };
    }
    const test_support::AssetFolder folder;
    // Refers into folder, which is declared first and so is built before this binds to it; keep
    // the two in this order.
    const std::filesystem::path& dir = folder.root;
};

TEST_F(LocalEventLogTest, AnEventIsOneLineWithItsParametersInOrderAndTheUtcTime) {
    // The value is 20,811 whole days, 75,954 s and 123 ms; 75,954 s is 21 h 5 min 54 s, which
    // gives the time of day below.
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'798'146'354'123LL));
    // The integer is written bare, while the string "true" keeps its quotes and does not become a
    // JSON boolean.
    EXPECT_EQ(
        LocalEventLog::EventLine("level_start",
                                 {{"level_number", 1},
                                  {"level_name", std::string("Level_01")},
                                  {"connection", std::string("true")}},
                                 when),
        R"({"event":"level_start","params":{"level_number":1,"level_name":"Level_01","connection":"true"},)"
        R"("time":"2026-12-24T21:05:54.123Z"})");
}

TEST_F(LocalEventLogTest, EachEventIsOnDiskAsSoonAsItIsReported) {
    // A game killed right after an event (swiped away during an interstitial) must not lose it: nothing
    // may wait for a later send or for the close.
    LocalEventLog log(dir.string(), {}, FixedClock());
    log.ReportEvent("a", {{"k", 1}});
    EXPECT_EQ(Lines(log.Path()).size(), 1u);
    log.ReportEvent("b", {});
    // The line break has to be escaped inside the JSON text: written raw, it would split this
    // event in two and Lines would count four.
    log.ReportEvent("c", {{"text", std::string("line\nbreak")}});
    const auto lines = Lines(log.Path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(log.BufferedCount(), 0u);
    EXPECT_NE(lines[0].find(R"("event":"a")"), std::string::npos);
    EXPECT_NE(lines[2].find(R"("text":"line\nbreak")"), std::string::npos);
    log.SendBufferedEvents();
    EXPECT_EQ(Lines(log.Path()).size(), 3u) << "a send writes nothing twice";
}

TEST_F(LocalEventLogTest, TheFileIsRotatedBeforeItWouldPassItsLimitSoTheLogStaysBounded) {
    LocalEventLog::Options options;
    options.maxFileBytes = 1000;
    LocalEventLog log(dir.string(), options, FixedClock());
    // With this filler a line takes about 172 bytes, so five fit in 1000 and a sixth would not.
    // Sixty events therefore rotate the file many times, and two files of that size cannot hold
    // them all: the oldest are dropped.
    const std::string filler(100, 'x');
    for (int i = 0; i < 60; ++i) {
        log.ReportEvent("e" + std::to_string(i), {{"filler", filler}});
        log.SendBufferedEvents();
        EXPECT_LE(std::filesystem::file_size(log.Path()), options.maxFileBytes);
        // No rotated file exists until the first rotation.
        if (std::filesystem::exists(log.RotatedPath())) {
            EXPECT_LE(std::filesystem::file_size(log.RotatedPath()), options.maxFileBytes);
        }
    }
    ASSERT_TRUE(std::filesystem::exists(log.RotatedPath()));
    const auto current = Lines(log.Path());
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.back().find(R"("event":"e59")"), std::string::npos) << "the newest event is kept";
    // Nothing else grows beside the two files.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

TEST_F(LocalEventLogTest, AFolderThatCannotBeWrittenKeepsTheEventsBufferedWithinTheLimit) {
    LocalEventLog::Options options;
    options.maxBufferedEvents = 4;
    // The log is made while its folder does not exist, so the events can only wait in the buffer,
    // which drops what exceeds 4.
    LocalEventLog log((dir / "missing" / "deeper").string(), options, FixedClock());
    for (int i = 0; i < 10; ++i) log.ReportEvent("e", {});
    EXPECT_LE(log.BufferedCount(), 4u);
    std::filesystem::create_directories(dir / "missing" / "deeper");
    // The same log object has to try the disk again here; the failed writes before must not have
    // switched it off.
    log.SendBufferedEvents();
    EXPECT_EQ(log.BufferedCount(), 0u);
    EXPECT_FALSE(Lines(log.Path()).empty()) << "kept events go out once the disk takes them";
}

TEST_F(LocalEventLogTest, ALinkFifoOrDeviceInPlaceOfTheFileIsLeftAloneWithOneLine) {
    std::ofstream(dir / "outside.jsonl") << "not the game's\n";
    for (const test_support::Special kind : test_support::AllSpecials()) {
        const std::string words = test_support::KindWords(kind);
        const std::filesystem::path sub = dir / words;
        std::filesystem::create_directories(sub);
        // A kind that cannot be made here is skipped, not failed.
        if (!test_support::MakeSpecial(sub / LocalEventLog::FileName, kind, dir / "outside.jsonl")) continue;
        SCOPED_TRACE(words);
        std::vector<std::string> said;
        Debug::SetSink([&said](std::string_view line) { said.emplace_back(line); });
        {
            // The log is closed inside this scope, while the sink is still set, so a line said at
            // close would be counted too.
            LocalEventLog log(sub.string(), {}, FixedClock());
            for (int i = 0; i < 5; ++i) log.ReportEvent("e", {});
            EXPECT_EQ(log.BufferedCount(), 0u) << "nothing piles up for a file that is never written";
        }
        // The sink holds a reference to said, so it is removed before said goes away and before an
        // ASSERT can leave the test.
        Debug::SetSink({});
        ASSERT_EQ(said.size(), 1u) << "one line, not one per event";
        EXPECT_EQ(said[0],
                  "ERROR: analytics: " + (sub / LocalEventLog::FileName).string() + " is " + words +
                      ", not a regular file; it is left alone and this run's events are not written");
    }
    // The link's target still has its one line, so nothing was written through the link.
    EXPECT_EQ(Lines((dir / "outside.jsonl").string()), std::vector<std::string>{"not the game's"});
}

}  // namespace
}  // namespace eng
