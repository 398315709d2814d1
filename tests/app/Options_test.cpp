/*
 * Checks the command line at three depths: ParseOptions turns argument lists into a result that
 * carries either filled options or an error, CheckOutputFiles looks at the paths in an already
 * filled Options, and the built binary is started through the shell for its exit codes and help
 * text. The tests share no state and can run in any order. Error messages are compared word for
 * word, so rewording one in the parser means changing it here too.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/AssetFolder.h"
#include "support/GameBinary.h"
#include "support/SpecialFiles.h"

namespace brawl {
namespace {

TEST(Options, ParsesEveryReservedFlag) {
    // Values come in both accepted forms, as a separate argument (--frames 100) and joined with an
    // equals sign (--seed=7). They are mixed in one call so that a flag taking no value, such as
    // --autoplay, is also shown not to consume the flag after it.
    auto r = ParseOptions({"--headless", "--frames",    "100",          "--seed=7",       "--data-dir",
                           "/tmp/x",     "--cache-dir", "/tmp/c",       "--level",        "3",
                           "--autoplay", "--report",    "r.json",       "--check-assets", "--assets",
                           "assets",     "--dev",       "--fullscreen", "--msaa",         "2"});
    ASSERT_TRUE(r.ok()) << r.error;
    // A reference into r, not a copy, so r has to stay alive and unchanged while o is read.
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 100);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.cacheDir, "/tmp/c");
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.autoplay);
    // A screenshot needs a window, so it is parsed without --headless.
    auto shot = ParseOptions({"--screenshot", "a.png", "--frames", "3"});
    ASSERT_TRUE(shot.ok()) << shot.error;
    EXPECT_EQ(shot.options.screenshot, "a.png");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_TRUE(o.checkAssets);
    EXPECT_EQ(o.assetsDir, "assets");
    EXPECT_TRUE(o.dev);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.msaa, 2);
    // An optional keeps "not given" apart from an explicit 0, which --msaa also accepts.
    EXPECT_FALSE(ParseOptions({}).options.msaa.has_value()) << "left to the renderer unless asked for";
}

TEST(Options, BotSkillIsExpertUnlessCasualIsAskedFor) {
    const auto plain = ParseOptions({"--autoplay"});
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(plain.options.bot, BotSkill::Expert) << "the bot every other check relies on stays the default";
    struct Case {
        std::vector<std::string> args;
        BotSkill skill;
    };
    // The first two rows leave out --autoplay, so the autoplay check in the loop can pass for them
    // only if --bot switches it on. The last row shows that giving both flags is no conflict.
    const Case cases[] = {{{"--bot", "casual"}, BotSkill::Casual},
                          {{"--bot=expert"}, BotSkill::Expert},
                          {{"--autoplay", "--bot", "casual"}, BotSkill::Casual}};
    for (const Case& c : cases) {
        const auto r = ParseOptions(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.bot, c.skill) << c.args.back();
        EXPECT_TRUE(r.options.autoplay) << "asking for a skill asks for the bot";
    }
    EXPECT_EQ(ParseOptions({"--bot", "pro"}).error, "--bot expects expert or casual, got 'pro'");
    // EXPECT_STREQ compares the characters; plain equality on C strings would compare addresses.
    EXPECT_STREQ(BotSkillName(BotSkill::Casual), "casual");
    EXPECT_STREQ(BotSkillName(BotSkill::Expert), "expert");
}

TEST(Options, WindowSizeTakesWidthByHeight) {
    for (const char* text : {"1280x720", "--window=1280X720"}) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: "--window=1280X720" is passed on whole, while "1280x720" becomes the
        // argument after --window. Between them the two texts cover both forms and both cases of
        // the letter x.
        const auto r =
            std::string(text).rfind("--", 0) == 0 ? ParseOptions({text}) : ParseOptions({"--window", text});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.windowWidth, 1280) << text;
        EXPECT_EQ(r.options.windowHeight, 720) << text;
    }
    EXPECT_FALSE(ParseOptions({}).options.windowWidth.has_value())
        << "the window's own size unless asked for";
}

TEST(Options, RejectsBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Neighbouring rows separate failures that look alike: "ten" is not a number at all, while
    // "-1" is read as a number and then fails the range. The --screenshot and --headless pair
    // appears in both orders because the conflict must be found whichever comes first. For
    // --window, 12 falls below the lower bound of 64 and 99999 above the upper bound of 16384.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus' (see --help)"},
        {{"--frames"}, "--frames expects N"},
        {{"--frames", "ten"}, "--frames expects a whole number, got 'ten'"},
        {{"--frames", "-1"}, "--frames expects a number of at least 0, got -1"},
        {{"--seed", "12x"}, "--seed expects a whole number, got '12x'"},
        {{"--dev=1"}, "--dev takes no value"},
        {{"--msaa", "3"}, "--msaa expects 0, 2 or 4"},
        {{"--generate-arena", "Arena1"}, "--generate-arena is an authoring tool and needs --dev"},
        {{"--headless", "--screenshot", "x.png"},
         "--screenshot needs a window; it cannot be combined with --headless"},
        {{"--screenshot", "x.png", "--headless"},
         "--screenshot needs a window; it cannot be combined with --headless"},
        {{"--window"}, "--window expects WxH"},
        {{"--window", "1280"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '1280'"},
        {{"--window", "1280x"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '1280x'"},
        {{"--window", "x720"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got 'x720'"},
        {{"--window", "12x720"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '12x720'"},
        {{"--window", "1280x720x3"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '1280x720x3'"},
        {{"--window", "-640x480"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '-640x480'"},
        {{"--window", "99999x720"},
         "--window expects WxH with W and H from 64 to 16384 (e.g. 1280x720), got '99999x720'"},
        {{"--window", "1280x720", "--fullscreen"},
         "--window and --fullscreen both choose the window's size; give one of them"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_EQ(r.error, c.error) << c.args[0];
    }
}

// A name left out makes the next flag the value; that flag is never taken as a file or folder name.
TEST(Options, APathFlagNeverSwallowsTheNextFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Two leading dashes are enough for refusal, even when the text is no known flag
    // (--no-such-flag) or is joined with an equals sign (--report=--seed). The --generate-arena
    // row starts with --dev so that the error about needing --dev cannot be the one reported.
    const Case cases[] = {
        {{"--assets", "--frames", "30"}, "--assets expects a folder, got '--frames'"},
        {{"--data-dir", "--headless"}, "--data-dir expects a folder, got '--headless'"},
        {{"--cache-dir", "--dev"}, "--cache-dir expects a folder, got '--dev'"},
        {{"--report", "--autoplay"}, "--report expects a file name, got '--autoplay'"},
        {{"--screenshot", "--frames", "3"}, "--screenshot expects a file name, got '--frames'"},
        {{"--dev", "--generate-arena", "--dev"}, "--generate-arena expects a template name, got '--dev'"},
        {{"--report=--seed"}, "--report expects a file name, got '--seed'"},
        {{"--assets", "--no-such-flag"}, "--assets expects a folder, got '--no-such-flag'"},
        // Still the old messages for a name left out at the end or given empty.
        {{"--assets"}, "--assets expects DIR"},
        {{"--report="}, "--report expects a file name"},
    };
    for (const auto& c : cases) {
        const auto r = ParseOptions(c.args);
        // Rows such as {"--assets"} hold a single argument, so args[1] may be read only after the
        // size check.
        EXPECT_EQ(r.error, c.error) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
    // Names that only contain dashes, or reach a file starting with them through its folder, are names.
    const auto r = ParseOptions({"--assets", "my--assets", "--report", "./--r.json", "--data-dir", "-d"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.assetsDir, "my--assets");
    EXPECT_EQ(r.options.report, "./--r.json");
    // One leading dash does not make a value look like a flag, so -d is kept as a folder name.
    EXPECT_EQ(r.options.dataDir, "-d");
}

// A report or screenshot over something that is not a regular file is refused before the run, exit 2,
// and whatever is there is left as it was.
TEST(Options, AnOutputFileThatIsNotRegularIsRefusedBeforeTheRun) {
    const test_support::AssetFolder folder;
    // This file is handed to MakeSpecial as the outside target; its content, compared after the
    // loops, would reveal a write that went through a link.
    folder.Write("outside.json", "kept");
    for (const char* flag : {"--report", "--screenshot"}) {
        for (const test_support::Special kind : test_support::AllSpecials()) {
            const std::string words = test_support::KindWords(kind);
            // Adding 2 to the pointer skips the dashes, so "--report" gives a name starting with
            // "report" and the two flags never share a file. The space in the name is why the path
            // is put in single quotes for the shell below.
            const std::filesystem::path file = folder.root / (std::string(flag + 2) + " " + words);
            // A kind that cannot be created here is skipped, not counted as a failure.
            if (!test_support::MakeSpecial(file, kind, folder.root / "outside.json")) continue;
            SCOPED_TRACE(std::string(flag) + " " + words);
            Options o;
            (std::string(flag) == "--report" ? o.report : o.screenshot) = file.string();
            EXPECT_EQ(CheckOutputFiles(o),
                      std::string(flag) + " " + file.string() + " is " + words +
                          ", not a regular file; it would be replaced, so give another file");
            // Only the --report run gets --headless. With --screenshot that combination is itself
            // refused with exit 2, which would hide whether the file check works.
            const std::string args = std::string(flag) + " '" + file.string() + "' --frames 1 --data-dir '" +
                                     (folder.root / "data").string() + "'" +
                                     (std::string(flag) == "--report" ? " --headless" : "");
            EXPECT_EQ(test_support::RunGame(args), 2);
            // symlink_status looks at the link itself. Following it would reach outside.json, a
            // regular file, and fail the check even with the link untouched.
            EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        }
    }
    EXPECT_EQ(test_support::Contents(folder.root / "outside.json"), "kept");
    // The system's own device, the case that started this: still a device afterwards.
    EXPECT_EQ(test_support::RunGame("--headless --frames 1 --report /dev/null --data-dir '" +
                                    (folder.root / "data").string() + "'"),
              2);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    Options fine;
    // Both acceptable situations are checked in one call: the report does not exist yet, and the
    // screenshot names an existing regular file. An empty string means no objection.
    fine.report = (folder.root / "not-yet.json").string();
    fine.screenshot = (folder.root / "outside.json").string();
    EXPECT_EQ(CheckOutputFiles(fine), "") << "a missing file or a regular one is written as before";
}

// The binary itself: unknown flags exit 2, --help lists every flag, --version prints it.
TEST(Options, BinaryExitCodes) {
    auto run = [](const std::string& args) {
        std::string cmd = std::string(BRAWL_GAME_BINARY) + " " + args + " >/dev/null 2>&1";
        // std::system returns a wait status, not the exit code; an exit with 2 typically arrives
        // as 512, and WEXITSTATUS turns it back into 2.
        int status = std::system(cmd.c_str());
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(run("--headless --frames 1 --screenshot /tmp/brawl-never-written.png"), 2);

    std::string cmd = std::string(BRAWL_GAME_BINARY) + " --help";
    // Only standard output comes through this pipe, so help printed to standard error would not be
    // found below. The loop reads until end of file, joining lines longer than the buffer from
    // their pieces.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    // The search is for plain substrings, yet "--assets" cannot be satisfied by "--check-assets",
    // which has just one dash before "assets". Two entries include the value's placeholder, so the
    // help must show that as well.
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--cache-dir", "--level",
                             "--autoplay", "--screenshot", "--report", "--check-assets", "--assets", "--dev",
                             "--msaa", "--window WxH", "--fullscreen", "--bot SKILL"}) {
        EXPECT_NE(out.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace brawl
