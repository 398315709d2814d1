// The shipped scenes with the real local ad network and the real event log, headless: the consent dialog
// on a first launch and never after, an offline first launch that still reaches the start window, and the
// event log of a level the bot played.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../app/Autoplay.h"
#include "../../app/GameRun.h"
#include "../../app/GameTypes.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/LocalEventLog.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "services/Ads.h"
#include "services/EventsManager.h"
#include "support/AssetFolder.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

using Keys = std::vector<std::string>;

// The keys of an event line's "params" object, in the order written (the log's own format: no nesting,
// no escaped quotes in keys).
Keys ParamKeys(const std::string& line) {
    Keys keys;
    // Works in one pass over the text between the opening brace and the first closing brace after
    // it. Each quoted string is gathered in `current`, and it is kept if it stands where a key is
    // expected.
    const std::size_t begin = line.find(R"("params":{)");
    const std::size_t end = line.find('}', begin);
    // One test covers both misses: when the "params" object is absent, the search for the brace
    // starts at npos and finds nothing either.
    if (begin == std::string::npos || end == std::string::npos) return keys;
    // Ten is the length of the searched text, quotes, colon and brace included, so reading starts
    // at the first key's opening quote.
    std::size_t at = begin + 10;
    // The first string after the brace is a key. From there a colon switches to value and a comma
    // back to key: {"a":"x","b":2} gives a and b, and drops x.
    bool inString = false, isKey = true;
    std::string current;
    for (; at < end; ++at) {
        const char c = line[at];
        if (inString) {
            if (c == '\\') {
                // Takes the character after a backslash as plain text, so an escaped quote inside
                // a value does not end the string.
                current += line[++at];
            } else if (c == '"') {
                inString = false;
                if (isKey) keys.push_back(current);
            } else {
                current += c;
            }
        } else if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == ':') {
            // Reached outside strings only, so a colon or comma inside a text value does not
            // disturb the key and value turns.
            isKey = false;
        } else if (c == ',') {
            isKey = true;
        }
    }
    return keys;
}

// One run of the game as the app builds it (GameRun), over the save and event log kept in the data
// folder, with this test's own ad network (its settings are the test's).
struct Launch {
    // `run` is built first and brings up the store and the engine. The body then installs the log,
    // clears what the game keeps in process-wide state and puts in the ad network, all before a
    // scene is loaded.
    Launch(const std::filesystem::path& folder, const eng::LocalAdNetworkSettings& settings)
        : run(RunOptions(folder)) {
        eng::AnalyticsService::InstallCurrent(std::make_unique<eng::LocalEventLog>(folder.string()));
        // Ads, EventsManager and CrossScene outlive a Launch within one test process. Resetting
        // them makes the second Launch behave like a new start of the app, which knows just what
        // was saved in the folder.
        Ads::ResetForTests();
        EventsManager::Instance().ResetForTests();
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        eng::Time::Reset();
        eng::AdNetwork::InstallCurrent(std::make_unique<eng::LocalAdNetwork>(settings, 11));
    }
    // Scenes go first, while the engine and the ad network still exist. Then the network is
    // removed and the buffered events are written out, so a later read of the log finds this
    // launch's events too.
    ~Launch() {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        eng::AdNetwork::InstallCurrent(nullptr);
        eng::AnalyticsService::Current().SendBufferedEvents();
    }
    // A launch of the game over the save kept in the data folder.
    static GameRun::Options RunOptions(const std::filesystem::path& folder) {
        GameRun::Options o;
        o.runtime = eng::Runtime::Options::Headless();
        o.runtime.assets = BRAWL_SOURCE_ASSETS;
        // An on-disk store in the given folder: two launches over the same folder share one save,
        // which is how a consent answer reaches the second one.
        o.runtime.store = eng::SqliteKeyValueStore::Open(folder.string());
        o.runtime.screenSize = glm::vec2(540.0f, 960.0f);
        o.services = false;  // the event log and the network are the test's
        return o;
    }
    // The event goes to both the UI and the input system, so one helper serves taps on buttons as
    // well as keys read by the game.
    void Send(const eng::InputEvent& e) {
        ui.Feed(e);
        input.Queue(e);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }
    // Frames until the consent dialog is up (or `seconds` have passed); true when it is.
    bool UntilDialog(float seconds) {
        // Counts 50 frames to the second, so 3.0f waits at most 150 frames and 8.0f at most 400.
        // The dialog is looked for before each frame and once more after the last.
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            if (eng::ConsentDialog::IsShowing()) return true;
            Frames(1);
        }
        return eng::ConsentDialog::IsShowing();
    }
    // Taps the decline button where a finger would.
    void TapDecline() {
        const auto at = eng::ConsentDialog::DeclineButtonScreenCentre();
        // A fatal assert leaves this helper but not the test that called it, so callers check the
        // dialog or the flow state themselves afterwards.
        ASSERT_TRUE(at.has_value()) << "the card offers a choice";
        for (const eng::InputEvent& e : eng::testinput::Tap(at->x, at->y)) Send(e);
        Frames(3);
    }
    // Taps the accept button where a finger would.
    void TapAccept() {
        const auto at = eng::ConsentDialog::AcceptButtonScreenCentre();
        ASSERT_TRUE(at.has_value());
        for (const eng::InputEvent& e : eng::testinput::Tap(at->x, at->y)) Send(e);
        Frames(3);
    }
    // Needs a living GameRoot, so call it once "Main" is loaded; the Boot scene alone is not
    // enough.
    GameRoot::States Flow() const { return GameRoot::Instance().CurrentState(); }

    const glm::vec2 screen{540.0f, 960.0f};
    // The references below are initialised from `run` in order of declaration, so `run` must stay
    // above them.
    GameRun run;
    eng::Runtime& runtime = run.runtime();
    eng::InputSystem& input = *runtime.input();
    eng::UIInput& ui = *runtime.uiInput();
    eng::Engine& engine = runtime.engine();
};

// Builds no engine of its own: a test creates one or two Launch objects over the same data folder.
// They are locals of the test and are gone before TearDown resets Ads.
class AdsAndAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        InstallGameHooks();
        eng::Debug::SetEchoToStderr(false);
        db = std::make_unique<eng::AssetDatabase>(BRAWL_SOURCE_ASSETS);
        // Starts from the shipped ad settings. A test may change its own copy, as the offline one
        // does, before it builds a Launch.
        settings = eng::LocalAdNetworkSettings::Load(db.get());
    }
    void TearDown() override {
        Ads::ResetForTests();
        eng::Debug::SetEchoToStderr(true);
    }
    std::vector<std::string> EventLines() {
        // Events are buffered, so they are flushed before the file is read. The file holds
        // everything logged in this folder, including the lines of earlier launches.
        eng::AnalyticsService::Current().SendBufferedEvents();
        std::ifstream in(folder / "events.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    const test_support::AssetFolder dataFolder;
    const std::filesystem::path& folder = dataFolder.root;
    std::unique_ptr<eng::AssetDatabase> db;
    std::unique_ptr<eng::KeyValueStore> previousStore;
    std::unique_ptr<eng::AnalyticsService> previousAnalytics;
    eng::LocalAdNetworkSettings settings;
};

TEST_F(AdsAndAnalyticsTest, AFirstLaunchAsksForConsentOnceAndTheNextLaunchDoesNot) {
    ASSERT_EQ(settings.ConsentState(), eng::AdNetwork::ConsentDialogState::Applies) << "the shipped default";
    {
        // The inner block ends this launch, closing its engine and store, before the second one
        // opens the same folder.
        Launch first(folder, settings);
        ASSERT_NE(first.engine.LoadScene("Boot"), nullptr);
        ASSERT_TRUE(first.UntilDialog(3.0f));
        // Two seconds with the question unanswered: Boot moves on to "Main" behind the dialog, but
        // the level must not start.
        first.Frames(100);
        ASSERT_EQ(first.engine.ActiveScene()->Name(), "Main");
        EXPECT_EQ(first.Flow(), GameRoot::States::WaitForGDPR) << "the level waits for the answer";
        first.TapAccept();
        EXPECT_FALSE(eng::ConsentDialog::IsShowing());
        EXPECT_EQ(first.Flow(), GameRoot::States::LevelStart) << "the start window is up";
    }
    {
        Launch second(folder, settings);  // a new network that remembers nothing
        ASSERT_NE(second.engine.LoadScene("Boot"), nullptr);
        // Eight seconds are well beyond the three in which the first launch had to show the
        // dialog, so a late one would be caught as well.
        EXPECT_FALSE(second.UntilDialog(8.0f)) << "consent is saved";
        EXPECT_EQ(second.Flow(), GameRoot::States::LevelStart);
    }
}

TEST_F(AdsAndAnalyticsTest, APlayerWhoDeclinesStillPlaysIsNotAskedAgainAndNoAttributionStarts) {
    {
        Launch first(folder, settings);
        ASSERT_NE(first.engine.LoadScene("Boot"), nullptr);
        ASSERT_TRUE(first.UntilDialog(3.0f));
        first.Frames(100);
        first.TapDecline();
        EXPECT_FALSE(eng::ConsentDialog::IsShowing());
        EXPECT_EQ(first.Flow(), GameRoot::States::LevelStart) << "the level starts without consent";
        Ads* ads = Ads::Instance();
        ASSERT_NE(ads, nullptr);
        EXPECT_TRUE(ads->IsDecided());
        EXPECT_FALSE(ads->IsAccepted());
        EXPECT_FALSE(eng::AdNetwork::Current()->HasUserConsent()) << "the network is told";
        // 600 frames are 12 s, so an attribution that wrongly ignored the refusal would have
        // started and been logged by now.
        first.Frames(50 * 12);  // past the attribution's delay
        // This reads 0 both for a stored refusal and for a missing key. The decided flag on the
        // next line is what tells "refused" from "not asked yet".
        EXPECT_EQ(eng::KeyValueStore::Current().GetInt("accepted", 0), 0);
        EXPECT_EQ(eng::KeyValueStore::Current().GetInt(Ads::_decided, 0), 1);
    }
    {
        Launch second(folder, settings);
        ASSERT_NE(second.engine.LoadScene("Boot"), nullptr);
        EXPECT_FALSE(second.UntilDialog(8.0f)) << "the answer is saved: the card does not come back";
        EXPECT_EQ(second.Flow(), GameRoot::States::LevelStart);
        EXPECT_FALSE(eng::AdNetwork::Current()->HasUserConsent());
        second.Frames(50 * 12);
    }
    std::string all;
    // Both launches wrote to the same log, so this one search covers the refusal and the start
    // after it.
    for (const std::string& line : EventLines()) all += line + "\n";
    EXPECT_EQ(all.find(R"("event":"install")"), std::string::npos) << "no attribution without consent";
}

TEST_F(AdsAndAnalyticsTest, ConsentWithdrawnInTheSettingsTellsTheNetworkAndStopsAttribution) {
    Launch run(folder, settings);
    ASSERT_NE(run.engine.LoadScene("Boot"), nullptr);
    ASSERT_TRUE(run.UntilDialog(3.0f));
    run.TapAccept();
    Ads* ads = Ads::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->IsAccepted());
    // Consent is taken back a few frames after it was given, before the attribution's delay has
    // passed, so the delayed start has to look at the current answer and not at the one it was
    // scheduled under.
    ads->SetConsent(false);
    EXPECT_FALSE(ads->IsAccepted());
    EXPECT_TRUE(ads->IsDecided()) << "still answered: ads go on, non-personalised";
    EXPECT_FALSE(eng::AdNetwork::Current()->HasUserConsent());
    // The default is 1 here, so a missing key would fail: the withdrawal has to be stored, not
    // just held in memory.
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt("accepted", 1), 0);
    run.Frames(50 * 12);  // the attribution's delay passes with consent withdrawn
    std::string all;
    for (const std::string& line : EventLines()) all += line + "\n";
    EXPECT_EQ(all.find(R"("event":"install")"), std::string::npos) << "no attribution once withdrawn";
    ads->SetConsent(true);
    EXPECT_TRUE(ads->IsAccepted());
    EXPECT_TRUE(eng::AdNetwork::Current()->HasUserConsent());
}

TEST_F(AdsAndAnalyticsTest, AnOfflineFirstLaunchStillReachesTheStartWindow) {
    // Set before the Launch, which builds its ad network from these settings.
    settings.offline = true;
    Launch launch(folder, settings);
    ASSERT_NE(launch.engine.LoadScene("Boot"), nullptr);
    // An offline network does not finish initialising, so the dialog has to come from the fallback
    // timer. The extra second leaves room for loading the scenes.
    ASSERT_TRUE(launch.UntilDialog(Ads::ConsentFallbackSeconds + 1.0f))
        << "asked even though never initialised";
    launch.TapAccept();
    EXPECT_EQ(launch.Flow(), GameRoot::States::LevelStart);
}

TEST_F(AdsAndAnalyticsTest, ABotPlayedLevelLeavesItsStartAndFinishInTheEventLogWithTheKeysInOrder) {
    Launch launch(folder, settings);
    launch.runtime.SetDeveloper(true);  // E ends the fight at once: this test is about the log, not the fight
    ASSERT_NE(launch.engine.LoadScene("Boot"), nullptr);
    Autoplay bot;
    // TryInstance comes first because no GameRoot exists until "Main" has loaded.
    auto inFight = [] {
        return GameRoot::TryInstance() != nullptr &&
               GameRoot::Instance().CurrentState() == GameRoot::States::Game;
    };
    // At most 12 s. The bot looks at the screen once a frame and its events are sent before that
    // frame runs, so it answers what it sees.
    for (int frame = 0; frame < 600 && !inFight(); ++frame) {
        for (const eng::InputEvent& e : bot.Decide(launch.screen)) launch.Send(e);
        launch.Frames(1);
    }
    ASSERT_EQ(launch.Flow(), GameRoot::States::Game) << "the bot accepted consent and started the fight";
    launch.Send(eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::E));
    launch.Frames(300);

    const std::vector<std::string> lines = EventLines();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    // Compared as whole vectors, so an added, missing or moved key fails. The finish event carries
    // these six first and then six of its own.
    const Keys level{"level_number", "level_current", "level_name",
                     "level_count",  "level_diff",    "level_loop"};
    Keys finishKeys = level;
    for (const char* k : {"result", "time", "progress", "player_shoots", "boss_shoots", "player_hp_lose"})
        finishKeys.push_back(k);
    int starts = 0, finishes = 0;
    for (const std::string& line : lines) {
        // rfind with position 0 tests the beginning of the line only. Level number 1 is picked out
        // because a later level may already have started in the frames after the win.
        if (line.rfind(R"({"event":"level_start",)", 0) == 0 &&
            line.find(R"("level_number":1,)") != std::string::npos) {
            ++starts;
            EXPECT_EQ(ParamKeys(line), level) << line;
            EXPECT_NE(line.find(R"("level_current":0,)"), std::string::npos) << line;
            EXPECT_NE(line.find(R"("level_diff":"standart")"), std::string::npos) << line;
        }
        // Finishes are not filtered by level: whichever one is logged must be that of level number
        // 1.
        if (line.rfind(R"({"event":"level_finish",)", 0) == 0) {
            ++finishes;
            EXPECT_EQ(ParamKeys(line), finishKeys) << line;
            EXPECT_NE(line.find(R"("level_number":1,)"), std::string::npos) << line;
            // Searching for the two neighbours together also fixes that the result stands directly
            // before the time.
            EXPECT_NE(line.find(R"("result":"win","time":)"), std::string::npos) << line;
            EXPECT_NE(line.find(R"("progress":100,)"), std::string::npos) << line;
        }
        // Checked for every event, not just those of the level: the params object closes and the
        // time follows it as a text value.
        EXPECT_NE(line.find(R"(},"time":")"), std::string::npos) << "every line carries its wall-clock time";
    }
    EXPECT_EQ(starts, 1) << all;
    EXPECT_EQ(finishes, 1) << all;
    EXPECT_NE(all.find(R"("event":"install")"), std::string::npos) << "attribution after consent";
    EXPECT_EQ(all.find(R"("place")"), std::string::npos);
}

}  // namespace
