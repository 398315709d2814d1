// The run report on the shipped first level: its fields while the level runs, and how it ends when the
// flow's end triggers fire (a boss death wins, a death without revive loses).

#include "../../app/RunReport.h"

#include <fstream>
#include <sstream>

#include "AppScenarioFixture.h"
#include "gameplay/LevelStats.h"
#include "support/AssetFolder.h"
#include "support/SpecialFiles.h"

namespace {

using namespace brawl;
using brawl::testing::AppScenarioTest;

class RunReportTest : public AppScenarioTest {
protected:
    // Starts level 0 and taps the start window like a player.
    void StartTheFight() {
        StartLevel(0);
        Tap(screen * 0.5f);
        Frames(3);
        ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
    }
    void ObserveFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            report.Observe(++frames);
        }
    }
    RunReport report{0, 7};
    int frames = 0;
};

TEST_F(RunReportTest, ARunStoppedMidFightIsUnfinishedWithItsCounters) {
    StartTheFight();
    ObserveFrames(10);
    LevelStats::PlayerShootCount = 3;
    LevelStats::HpLoseCount = 1;
    ObserveFrames(1);
    EXPECT_FALSE(report.LevelOver());
    EXPECT_EQ(report.Outcome(), "unfinished");
    const std::string json = report.ToJson(0x00ff00ff00ff00ffull);
    for (const char* field :
         {R"("level":0)", R"("seed":"7")", R"("outcome":"unfinished")", R"("frames":11)", R"("throws":3)",
          R"("throwsLanded":0)", R"("hitsTaken":1)", R"("bossHp":4)", R"("coinsGained":0)",
          R"("states":["LevelBuilder","WaitForGDPR","LevelStart","Game"])", R"("hash":"00ff00ff00ff00ff")"}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
    }
    EXPECT_NE(json.find(R"("seconds":)"), std::string::npos);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '\n');
}

TEST_F(RunReportTest, TheLevelEndsByItselfThroughTheFlowsEndTriggers) {
    struct Case {
        GameRoot::Triggers trigger;
        const char* outcome;
        const char* states;
    };
    const Case cases[] = {
        {GameRoot::Triggers::BossDied, "win",
         R"("states":["LevelBuilder","WaitForGDPR","LevelStart","Game","EndGame"])"},
        // With no revive offer taken (its countdown runs out) the death ends the level as lost.
        {GameRoot::Triggers::PlayerDied, "loss",
         R"("states":["LevelBuilder","WaitForGDPR","LevelStart","Game","ReviveScreen","EndGame"])"},
    };
    // Both endings run in one fixture, so each round starts with a new report, a zero frame count
    // and a restarted level.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        report = RunReport(0, 7);
        frames = 0;
        StartTheFight();
        ObserveFrames(5);
        ASSERT_FALSE(report.LevelOver());
        GameRoot::Instance().Fire(c.trigger);
        // Stops at the first frame where the report sees the end. The cap of 400 makes a level
        // that never ends fail the check below instead of hanging, yet leaves time for the revive
        // countdown.
        for (int i = 0; i < 400 && !report.LevelOver(); ++i) ObserveFrames(1);
        EXPECT_TRUE(report.LevelOver());
        EXPECT_EQ(report.Outcome(), c.outcome);
        const std::string json = report.ToJson(1);
        EXPECT_NE(json.find(c.states), std::string::npos) << json;
        // Nothing after the end is counted: the next level's scene is another run.
        const int framesAtEnd = frames;
        ObserveFrames(30);
        // The comma closes the number, so an end at frame 12 could not be matched by a report that
        // had counted on to 120.
        EXPECT_NE(report.ToJson(1).find(R"("frames":)" + std::to_string(framesAtEnd) + ","),
                  std::string::npos);
    }
}

TEST_F(RunReportTest, WritesTheWholeReportOrSaysItCouldNot) {
    StartTheFight();
    ObserveFrames(2);
    const test_support::AssetFolder dir;
    ASSERT_TRUE(report.Write(dir / "r.json", 42));
    std::stringstream text;
    text << std::ifstream(dir / "r.json").rdbuf();
    EXPECT_EQ(text.str(), report.ToJson(42));
    EXPECT_FALSE(std::filesystem::exists(dir / "r.json.part"));
    EXPECT_FALSE(report.Write(dir / "no-such-folder" / "r.json", 42))
        << "a report that cannot be written is a failure";
}

// Neither the report's name nor its temporary one is replaced or written through when it is a FIFO, a
// device node or a link.
TEST_F(RunReportTest, NeverReplacesOrWritesThroughAFileThatIsNotRegular) {
    StartTheFight();
    const test_support::AssetFolder dir;
    dir.Write("outside.json", "kept");
    for (const test_support::Special kind : test_support::AllSpecials()) {
        const std::string words = test_support::KindWords(kind);
        for (const std::string suffix : {"", ".part"}) {
            const std::filesystem::path reportFile = dir.root / (words + ".json");
            const std::filesystem::path special = dir.root / (words + ".json" + suffix);
            if (!test_support::MakeSpecial(special, kind, dir.root / "outside.json")) continue;
            SCOPED_TRACE(words + " as " + special.filename().string());
            EXPECT_FALSE(report.Write(reportFile, 42));
            EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(special)))
                << "left as it was";
            std::filesystem::remove(special);
        }
    }
    EXPECT_EQ(test_support::Contents(dir.root / "outside.json"), "kept");
}

}  // namespace
