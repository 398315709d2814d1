// The shipped "Menu" scene headless: the level arithmetic over the wrap of the level list, the walk to
// the next point, the boat to the next island, the power-meter hand-off, Play, the idle interstitial and
// the pieces the map moves (islands, the hero's and the boat's paths, the camera).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScenarioTest.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/LevelsSettings.h"
#include "map/Boat.h"
#include "map/IslandLocation.h"
#include "map/MainSceneCameraController.h"
#include "map/MainSceneCharacter.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UIRect.h"
#include "popups/RateUs.h"
#include "shop/SkinsPopup.h"

namespace {

using namespace brawl;

// Runs the real map scene through whole visits. A test normally calls Visit, lets the walk finish
// with UntilIdle, then compares positions with PointAt and Flat and the button with PlayShown.
class MapTest : public test_support::ScenarioTest {
protected:
    // Opens the map the way a won level or the boot does, with consent given; unless asked, the rating
    // prompt was answered long ago and stays away.
    ZaborRoot& Visit(int level, bool rated = true) {
        // Any stored star count above zero counts as answered. With rated false the stored value
        // is left alone, so the prompt then depends on the level and on what the test stored
        // itself.
        if (rated) PlayerData::RateUs.Set(5);
        // Level, consent and the cleared hand-off data are in place before LoadScene, because the
        // scene picks its island and the hero's starting point from them. Clearing CurrentData
        // also means that a request found later was made during this visit.
        PlayerData::Instance().SetCurrentLevel(level);
        eng::KeyValueStore::Current().SetInt("accepted", 1);
        brawl::CrossScene::Instance().CurrentData = nullptr;
        EXPECT_NE(engine.LoadScene("Menu"), nullptr);
        Frames(1);
        // The reference belongs to the scene just loaded. A test that visits again must take the
        // new one, as the rating cases do on each turn.
        return ZaborRoot::Instance();
    }
    // Runs until the hero has arrived (the machine is Idle); false after a minute of game time.
    bool UntilIdle(ZaborRoot& root, int maxFrames = 3000) {
        // The state is tested before each frame, so an idle map costs no frames, and once more
        // after the loop, so arriving on the last frame still counts. At 50 frames a second, 3000
        // frames are 60 s.
        for (int i = 0; i < maxFrames && root.CurrentState() != ZaborState::Idle; ++i) Frames(1);
        return root.CurrentState() == ZaborState::Idle;
    }
    static eng::GameObject* PlayButton(ZaborRoot& root) {
        return root.menuWindow ? root.menuWindow->PlayButton.Get() : nullptr;
    }
    static bool PlayShown(ZaborRoot& root) {
        // False means either that the button is missing or that it is hidden.
        eng::GameObject* play = PlayButton(root);
        return play != nullptr && play->ActiveInHierarchy();
    }
    static glm::vec3 PointAt(IslandLocation& island, int index) {
        // The index counts from zero within the island, not from the level number, and must be a
        // valid point: level 7 stands at index 2.
        return island.points[static_cast<std::size_t>(index)].Position->Position();
    }
    // Distance on the ground plane, leaving height out: (0, 5, 0) and (3, 0, 4) are 5 apart.
    // Arrival checks therefore do not depend on how high the markers are placed.
    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

// ---- the level arithmetic ------------------------------------------------------------------------

TEST_F(MapTest, TheLevelNumbersMapOntoIslandsAndPointsAndTheListRepeats) {
    const LevelsSettings* list = LevelSettings::Get().Current.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 10) << "the table below is written for the shipped list of ten";
    // first is the island's first level in the endless count, firstNormalized the same level
    // wrapped into the list, point the distance from first, and opens is true when the level
    // begins a new island. Level 15: first 15, wrapped 15 % 10 = 5, point 15 - 15 = 0, design (5 /
    // 5) % 2 = 1, opens true.
    struct Row {
        int level, first, firstNormalized, point, templateId;
        bool opens;
    };
    const Row rows[] = {
        {1, 0, 0, 1, 0, false},   {4, 0, 0, 4, 0, false},  {5, 5, 5, 0, 1, true},
        {7, 5, 5, 2, 1, false},   {9, 5, 5, 4, 1, false},  {10, 10, 0, 0, 0, true},
        {11, 10, 0, 1, 0, false}, {15, 15, 5, 0, 1, true}, {20, 20, 0, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        EXPECT_EQ(ZaborRoot::GetLocationFirstLevel(r.level), r.first);
        EXPECT_EQ(ZaborRoot::GetLocationFirstLevelNormalized(r.level), r.firstNormalized);
        EXPECT_EQ(ZaborRoot::GetPointIndex(r.level), r.point);
        // The 2 is the number of island designs to cycle through.
        EXPECT_EQ(ZaborRoot::GetCurrentLocationTemplateId(r.level, 2), r.templateId);
        EXPECT_EQ(ZaborRoot::IsLocationFinished(r.level), r.opens);
        const std::vector<const LevelData*> island = ZaborRoot::GetLocationLevels(r.level);
        ASSERT_EQ(island.size(), 5u);
        // Compares pointers, so both lookups must hand out the very same record, also for levels
        // beyond the list such as 15 and 20.
        EXPECT_EQ(island[static_cast<std::size_t>(r.point)], LevelBuilder::GetLevelData(r.level))
            << "the level's own record stands at its point";
    }
}

TEST_F(MapTest, IslandDesignsAreReusedInACycleAndAShortListGivesAShortIsland) {
    // The lists are passed in explicitly, so these results do not depend on the shipped list. The
    // records can stay blank because only their number and order matter here.
    LevelsSettings twenty;
    for (int i = 0; i < 20; ++i) twenty.Levels.push_back(std::make_shared<LevelData>());
    // Records 15..19 form the fourth island: with three designs it takes the first one again.
    EXPECT_EQ(ZaborRoot::GetCurrentLocationTemplateId(17, 3, &twenty), 0);
    // Record 12 lies in the third island, 12 / 5 = 2, and 2 % 3 keeps design 2.
    EXPECT_EQ(ZaborRoot::GetCurrentLocationTemplateId(12, 3, &twenty), 2);
    // Level 37 wraps to 37 % 20 = 17, whose island is 17 / 5 = 3, and 3 % 2 = 1.
    EXPECT_EQ(ZaborRoot::GetCurrentLocationTemplateId(37, 2, &twenty), 1);  // record 17
    LevelsSettings seven;
    for (int i = 0; i < 7; ++i) seven.Levels.push_back(std::make_shared<LevelData>());
    // Level 6 belongs to the island of records 5 to 9, but a list of seven ends at record 6, which
    // leaves two. The lookup returns the short island as it is; the refusal comes later, in Spawn.
    EXPECT_EQ(ZaborRoot::GetLocationLevels(6, &seven).size(), 2u) << "the island's spawn refuses it";
}

// ---- a visit -------------------------------------------------------------------------------------

TEST_F(MapTest, AfterTheThirdPointTheHeroWalksToTheFourthAndOnlyThenIsOfferedPlay) {
    // The stored level is the one to play next, so the hero starts at index 2, the point of level
    // 2, and walks to index 3.
    ZaborRoot& root = Visit(3);
    ASSERT_EQ(root.CurrentLocations().size(), 1u);
    IslandLocation& island = *root.CurrentLocations()[0];
    MainSceneCharacter& hero = *root.Player();
    EXPECT_LT(Flat(hero.Position(), PointAt(island, 2)), 0.05f) << "starts on the point just won";
    EXPECT_TRUE(root.IsPlayerMoving());
    EXPECT_FALSE(PlayShown(root));
    // The boss just beaten stands on point 2 and flees to the next boss point, point 3.
    eng::Ref<eng::Animator> boss(island.points[2].Boss());
    ASSERT_TRUE(boss);
    // Forty frames are 0.8 s, which is shorter than this walk: the idle test makes the same visit
    // and needs more than 50 frames before Play comes up.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_FALSE(PlayShown(root)) << "no Play while the hero walks, frame " << i;
    }
    ASSERT_TRUE(UntilIdle(root));
    EXPECT_LT(Flat(hero.Position(), PointAt(island, 3)), 0.05f);
    EXPECT_FALSE(root.IsPlayerMoving());
    // Play may come up shortly after the state turns Idle, so two frames are allowed for it.
    Frames(2);
    EXPECT_TRUE(PlayShown(root));
    Frames(100);
    // The boss may still be running when the hero arrives, hence the extra 2 s. The reference is
    // checked again because the boss must survive the run rather than be removed on the way.
    ASSERT_TRUE(boss);
    EXPECT_LT(Flat(boss->transform().Position(), island.points[3].BossPosition->Position()), 0.05f);
    EXPECT_FALSE(boss->GetBool("Run"));
    // Points 0..2 and the paths behind the hero look done; the point ahead does not.
    for (int i = 0; i <= 2; ++i) {
        // Compares the shared asset itself, so a point counts as done when it uses the root's
        // completed material, not merely one of a similar colour.
        EXPECT_EQ(island.points[static_cast<std::size_t>(i)].BossSpot->sharedMaterial.asset,
                  root.completedMaterial.asset)
            << "point " << i;
        EXPECT_EQ(island.points[static_cast<std::size_t>(i)].Path->sharedMaterial.asset,
                  root.completedMaterial.asset)
            << "path " << i;
    }
    EXPECT_NE(island.points[3].BossSpot->sharedMaterial.asset, root.completedMaterial.asset);
    // The marker stands on the next point; the label names the level Play starts, as the fight does.
    ASSERT_TRUE(root.nextPointVfx);
    EXPECT_TRUE(root.nextPointVfx->ActiveInHierarchy());
    EXPECT_LT(Flat(root.nextPointVfx->transform().Position(), island.points[3].VFXPosition->Position()),
              0.01f);
    // The stored level counts from zero and the label from one: stored 3 reads "Level 4".
    EXPECT_EQ(root.levelText->Text(), "Level 4");
}

TEST_F(MapTest, AfterAnIslandsLastPointTheBoatSailsToTheNextIsland) {
    // Level 5 begins a new island, so two are present: index 0 is the one being left and index 1
    // the one ahead. A level in the middle of an island brings up just one.
    ZaborRoot& root = Visit(5);
    ASSERT_EQ(root.CurrentLocations().size(), 2u);
    IslandLocation& left = *root.CurrentLocations()[0];
    IslandLocation& next = *root.CurrentLocations()[1];
    EXPECT_EQ(left.gameObject().Name(), "IslandMeadow");
    EXPECT_EQ(next.gameObject().Name(), "IslandSnow");
    ASSERT_TRUE(left.Boat);
    MainSceneCharacter& hero = *root.Player();
    // The limit is looser than the usual 0.05 because Visit has already run a frame, in which the
    // hero may have set off.
    EXPECT_LT(Flat(hero.Position(), PointAt(left, 4)), 0.15f) << "a power-meter stop was won: no boss scene";
    bool rode = false, landed = false;
    // The parent is read before the frame to notice boarding and after it to notice landing. The
    // hero also has no parent before he boards, so landed waits for rode; otherwise the walk to
    // the boat would pass for a landing. The 4000 frames give 80 s, more than a plain walk gets.
    for (int i = 0; i < 4000 && root.CurrentState() != ZaborState::Idle; ++i) {
        const eng::Transform* parent = hero.transform().Parent();
        if (parent == left.Boat->driverPlace.Get()) rode = true;
        Frames(1);
        if (rode && !landed && hero.transform().Parent() == nullptr) {
            landed = true;
            // One frame of running at most separates it from the landing point.
            EXPECT_LT(Flat(hero.Position(), next.MoveInPoints[0]->Position()), 0.2f);
        }
    }
    EXPECT_TRUE(rode) << "the hero sits in the boat for the ride";
    EXPECT_TRUE(landed);
    ASSERT_EQ(root.CurrentState(), ZaborState::Idle);
    EXPECT_LT(Flat(hero.Position(), PointAt(next, 0)), 0.05f);
    // The boat is still the old island's, but it must end at the last of the new island's arrival
    // waypoints.
    EXPECT_LT(Flat(left.Boat->transform().Position(), next.BoatInWaypoints.back()->Position()), 0.05f);
}

TEST_F(MapTest, ABootOnLevelSevenLandsOnTheSecondIslandsThirdPointAndShowsTheCoins) {
    // Stored before the visit, so the total is already there when the scene builds its coin label.
    PlayerData::Instance().SetCoins(345);
    ZaborRoot& root = Visit(7);
    ASSERT_TRUE(UntilIdle(root));
    ASSERT_EQ(root.CurrentLocations().size(), 1u);
    IslandLocation& island = *root.CurrentLocations()[0];
    EXPECT_EQ(island.gameObject().Name(), "IslandSnow");
    // Level 7 is 7 - 5 = 2 points into its island, which is the third point counting from one.
    EXPECT_LT(Flat(root.Player()->Position(), PointAt(island, 2)), 0.05f);
    eng::GameObject* total = engine.ActiveScene()->Find("UI/Score/Total");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetComponent<eng::Label>()->Text(), "345");
}

TEST_F(MapTest, ANextPowerMeterStopOpensTheStrengthTesterByItselfAndNeverOffersPlay) {
    ZaborRoot& root = Visit(4);
    // The test rests on shipped data: record 4 must be a power-meter stop. Checking it first makes
    // a changed level list fail here and not somewhere in the walk.
    ASSERT_NE(LevelBuilder::GetLevelData(4), nullptr);
    ASSERT_TRUE(LevelBuilder::GetLevelData(4)->IsPowerMeter);
    ASSERT_TRUE(root.nextPointPowerMeterVfx);
    EXPECT_TRUE(root.nextPointPowerMeterVfx->ActiveInHierarchy());
    EXPECT_FALSE(root.nextPointVfx->ActiveInHierarchy());
    // The root is used only while "Menu" is the active scene, since its objects belong to that
    // scene. Play is checked before each frame, so even a brief appearance on the way fails the
    // test.
    for (int i = 0; i < 3000 && engine.ActiveScene()->Name() == "Menu"; ++i) {
        eng::GameObject* play = PlayButton(root);
        ASSERT_FALSE(play != nullptr && play->ActiveInHierarchy()) << "frame " << i;
        Frames(1);
    }
    ASSERT_EQ(engine.ActiveScene()->Name(), "PowerMeter");
    // The cast gives null for any other kind of request, so this also proves that the strength
    // tester was asked for and not an ordinary fight.
    auto* data = dynamic_cast<PowerMeterData*>(brawl::CrossScene::Instance().CurrentData.get());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->LevelData, nullptr);
    EXPECT_EQ(data->LevelData.get(), LevelBuilder::GetLevelData(4));
}

TEST_F(MapTest, TappingPlayLoadsTheLevelToReturnToTheMapAndASecondTapLoadsNothingMore) {
    ZaborRoot& root = Visit(1);
    ASSERT_TRUE(UntilIdle(root));
    Frames(3);
    ASSERT_TRUE(PlayShown(root));
    const glm::vec4 r = PlayButton(root)->GetComponent<eng::UIRect>()->ScreenRect();
    // The rectangle holds its low corner in x, y and its high corner in z, w, so the centre is the
    // average of the two.
    const glm::vec2 centre{(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f};
    Tap(centre);
    Frames(1);
    ASSERT_TRUE(root.IsLevelStarted()) << "the Play button is bound to StartGame";
    // Keeps the first request for comparison. A further request would put another object into
    // CurrentData, so an unchanged pointer after both the direct call and the second tap shows
    // that neither one started anything.
    auto first = brawl::CrossScene::Instance().CurrentData;
    root.StartGame();
    Tap(centre);
    Frames(1);
    EXPECT_EQ(brawl::CrossScene::Instance().CurrentData, first) << "one request";
    auto* data = dynamic_cast<MainSceneData*>(first.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->CurrentLevel, 1);
    EXPECT_TRUE(data->ExitToMenuOnTheEnd);
    // The scene change may take a while, so up to 400 frames, or 8 s, are allowed before the name
    // is checked.
    for (int i = 0; i < 400 && engine.ActiveScene()->Name() != "Main"; ++i) Frames(1);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Main");
}

// The idle timer counts only time with PLAY on screen and nothing touched: not the walk, not the rating
// prompt, not the shop, and every touch starts it again.
TEST_F(MapTest, TheIdleInterstitialComesAfterThirtyUntouchedSecondsWithPlayOnScreen) {
    ZaborRoot& root = Visit(3);
    SkinsPopup* shop = root.skinsPopup.Get();
    ASSERT_NE(shop, nullptr) << "the map scene holds the shop";
    const std::string idle = "placementidle";  // the analytics line of the request
    int frames = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // Counts how often the condition was tried, which stands for the frames the walk took.
            // The later check against 50 makes sure there was walking time that could wrongly have
            // been counted.
            ++frames;
            return PlayButton(root) != nullptr && PlayButton(root)->ActiveInHierarchy();
        },
        3000))
        << "PLAY comes up once the hero has arrived";
    ASSERT_GT(frames, 50) << "the walk takes a while, and it does not count";
    // At 50 frames a second this is 29 s, one second short of the limit.
    Frames(29 * 50);
    EXPECT_EQ(LoggedTimes(idle), 0) << "not before 30 s of PLAY";
    shop->Show();
    // 29 s of Play and 3 s of shop make 32 s, so a timer that kept running behind the shop would
    // have fired here.
    Frames(3 * 50);
    EXPECT_EQ(LoggedTimes(idle), 0) << "never while the shop is open";
    shop->Close();
    Frames(29 * 50);
    EXPECT_EQ(LoggedTimes(idle), 0) << "the shop closing shows PLAY anew: another 30 s";
    // A touch somewhere off PLAY (the map itself) starts the count again.
    Tap({60.0f, 500.0f});
    // Without the restart the count would stand at 58 s since the shop closed, so silence here
    // shows that the tap reset it.
    Frames(29 * 50);
    EXPECT_EQ(LoggedTimes(idle), 0) << "a touch restarts it";
    // 29 and 2 make 31 s since the touch, just past the limit. At least one log line is asked for,
    // not exactly one.
    Frames(2 * 50);
    EXPECT_GE(LoggedTimes(idle), 1) << "30 untouched seconds of PLAY";
}

// The rating prompt is no idle time either: the count starts only once it is answered and PLAY shows.
TEST_F(MapTest, TheRatingPromptIsNoIdleTime) {
    ZaborRoot& root = Visit(3, false);
    const std::string idle = "placementidle";
    ASSERT_TRUE(FramesUntil([&] { return root.IsRateUsShown(); }, 3000)) << "the prompt comes up";
    // 40 s is well past the 30 s limit, so a timer running behind the prompt would have logged by
    // now.
    Frames(40 * 50);
    EXPECT_EQ(LoggedTimes(idle), 0) << "40 s looking at the prompt are not idle";
}

// ---- the rating prompt --------------------------------------------------------------------------

TEST_F(MapTest, TheRatingPromptComesFromItsLevelOnUntilAnsweredAtMostThreeTimesADayApart) {
    using namespace std::chrono;
    // A fixed clock makes the one-day edge exact, however long the visits take. The value is below
    // 2,147,483,647, so the seconds also fit the int in which the last close is stored.
    const auto at = system_clock::time_point(seconds(1'800'000'000));
    RateUs::now = [at] { return at; };
    const int lastNow = static_cast<int>(duration_cast<seconds>(at.time_since_epoch()).count());
    const int minLevel = RateUsSettings::Get().MinLevel;
    struct Case {
        const char* name;
        int level, stars, closes, lastClose;
        bool asks;
    };
    // The stars and the close count can each rule the prompt out, and the last close can delay it.
    // A close exactly 86400 s ago asks again, while 86000 s is 400 s too early. Three closes end
    // the asking even though the last one, at 0, is long past.
    const Case cases[] = {
        {"below the level", minLevel - 1, 0, 0, 0, false},
        {"from the level on", minLevel, 0, 0, 0, true},
        {"answered with stars", minLevel + 1, 4, 1, 0, false},
        {"closed a day ago, twice", minLevel + 1, 0, 2, lastNow - 86400, true},
        {"closed less than a day ago", minLevel + 1, 0, 1, lastNow - 86000, false},
        {"closed three times", minLevel + 1, 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three values are written for each case because they are stored between visits and
        // the previous case would otherwise leak in.
        PlayerData::RateUs.Set(c.stars);
        PlayerData::RateUsCount.Set(c.closes);
        PlayerData::RateUsLast.Set(c.lastClose);
        // Visited with rated false, since the default would overwrite the case's stars with 5.
        ZaborRoot& root = Visit(c.level, false);
        EXPECT_EQ(root.CurrentState() == ZaborState::RateUs, c.asks);
        EXPECT_EQ(root.rateUs->IsShow, c.asks);
    }
    // The clock is static and outlives the test, so the real one is put back for the tests that
    // follow.
    RateUs::now = [] { return system_clock::now(); };
}

TEST_F(MapTest, ThePromptOpensBeforeTheHeroMovesAndTheTravelStartsOnlyOnceItIsClosed) {
    // Uses at least level 3, or the prompt's own minimum if that is higher, so the prompt is due
    // whatever the settings say.
    const int level = std::max(3, RateUsSettings::Get().MinLevel);
    ZaborRoot& root = Visit(level, false);
    ASSERT_EQ(root.CurrentState(), ZaborState::RateUs);
    IslandLocation& island = *root.CurrentLocations()[0];
    // The starting point comes from the previous level, on the first listed island. This also
    // holds when the level begins a new island: for level 5 it is index 4 of the island being
    // left.
    const glm::vec3 start = PointAt(island, ZaborRoot::GetPointIndex(level - 1));
    // Four seconds is long enough for a hero who ignored the prompt to have left his point.
    Frames(200);
    EXPECT_EQ(root.CurrentState(), ZaborState::RateUs);
    EXPECT_LT(Flat(root.Player()->Position(), start), 0.05f) << "the hero waits on the point just won";
    EXPECT_FALSE(root.menuWindow->gameObject().ActiveInHierarchy()) << "no menu under the prompt";
    EXPECT_FALSE(root.nextPointVfx->ActiveInHierarchy()) << "no marker yet";
    root.rateUs->Close();
    Frames(2);
    EXPECT_EQ(root.CurrentState(), ZaborState::Running);
    EXPECT_TRUE(root.menuWindow->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(root.nextPointVfx->ActiveInHierarchy());
    ASSERT_TRUE(UntilIdle(root));
    Frames(2);
    EXPECT_TRUE(PlayShown(root));
    EXPECT_EQ(PlayerData::RateUsCount.Get(), 1) << "the close is remembered";
}

TEST_F(MapTest, PlayWaitsForAPromptThatIsStillOpenWhenTheHeroArrives) {
    ZaborRoot& root = Visit(1);
    // Visit marks the prompt as answered, so it would not open by itself; showing it by hand sets
    // up the overlap with the arrival.
    root.rateUs->Show();  // e.g. opened by the settings while the hero walks
    ASSERT_TRUE(UntilIdle(root));
    // Ten times the two frames that Play is given after the close below, so it is the open prompt
    // that holds it back.
    Frames(20);
    EXPECT_FALSE(PlayShown(root));
    root.rateUs->Close();
    Frames(2);
    EXPECT_TRUE(PlayShown(root));
}

// ---- the pieces ----------------------------------------------------------------------------------

TEST_F(MapTest, AnIslandRefusesAnythingButFiveRecordsAndPlacesNothing) {
    ZaborRoot& root = Visit(1);
    ASSERT_TRUE(UntilIdle(root));
    IslandLocation* island = eng::Instantiate(root.locationTemplates[0], glm::vec3(60.0f, 0.0f, 0.0f),
                                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(island, nullptr);
    // Counted before Spawn, so that a refusal can be shown to have added no figures.
    const int children = island->transform().ChildCount();
    std::vector<const LevelData*> four = ZaborRoot::GetLocationLevels(1);
    four.pop_back();
    // Earlier lines from the visit are dropped, so the count below covers this Spawn alone.
    logged.clear();
    EXPECT_FALSE(island->Spawn(four, 0));
    EXPECT_EQ(LoggedTimes("NEED 5 LEVELS!"), 1);
    EXPECT_EQ(island->transform().ChildCount(), children);
    for (const ZaborPoint& p : island->points) EXPECT_EQ(p.Boss(), nullptr);
}

TEST_F(MapTest, FiguresFollowTheRecordsOfTheIsland) {
    ZaborRoot& root = Visit(1);
    ASSERT_TRUE(UntilIdle(root));
    // The cases point at these two records instead of copying them, so both must stay alive as
    // long as the islands built from them are checked.
    LevelData bonus;
    bonus.IsPowerMeter = true;
    LevelData fight;
    struct Case {
        const char* name;
        std::vector<const LevelData*> records;
        int bossIndex;
        int bosses, meters;
    };
    // A boss is placed only if the index falls on one of the five points and that point is not a
    // power-meter stop; otherwise there is none, and Spawn still succeeds. Meter figures do not
    // depend on the index: there is one for each power-meter record.
    const Case cases[] = {
        {"all power-meter stops", {&bonus, &bonus, &bonus, &bonus, &bonus}, 2, 0, 5},
        {"boss index on a power-meter stop", {&fight, &bonus, &fight, &fight, &fight}, 1, 0, 1},
        {"boss on the last point", {&fight, &bonus, &fight, &fight, &fight}, 4, 1, 1},
        {"boss index outside the island", {&fight, &fight, &fight, &fight, &fight}, 7, 0, 0},
    };
    float x = 80.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandLocation* island = eng::Instantiate(root.locationTemplates[0], glm::vec3(x, 0.0f, 0.0f),
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Each island goes 60 units further along x, so the islands from earlier cases, which stay
        // in the scene, do not overlap the next.
        x += 60.0f;
        ASSERT_NE(island, nullptr);
        ASSERT_TRUE(island->Spawn(c.records, c.bossIndex));
        int bosses = 0, meters = 0;
        for (const eng::Transform* child : island->transform().Children()) {
            // Bosses are recognised by a name beginning with "Boss" and meters by their exact
            // name, among the island's direct children.
            bosses += child->gameObject().Name().find("Boss") == 0 ? 1 : 0;
            meters += child->gameObject().Name() == "PowerMeterFigure" ? 1 : 0;
        }
        EXPECT_EQ(bosses, c.bosses);
        EXPECT_EQ(meters, c.meters);
        for (std::size_t i = 0; i < 5; ++i) {
            const bool bonusStop = c.records[i]->IsPowerMeter;
            // The two spots exclude each other: a point shows its power-meter spot or its boss
            // spot according to its record, even where no boss was placed.
            EXPECT_EQ(island->points[i].PowerMeterSpot->gameObject().ActiveSelf(), bonusStop) << i;
            EXPECT_EQ(island->points[i].BossSpot->gameObject().ActiveSelf(), !bonusStop) << i;
        }
        // The boss is checked after a frame has run, and cases without a boss simply pass this
        // loop.
        Frames(1);
        for (const ZaborPoint& p : island->points) {
            if (p.Boss() != nullptr) {
                EXPECT_TRUE(p.Boss()->Enabled()) << "the first boss starts at once";
            }
        }
    }
}

TEST_F(MapTest, APathOfOneWaypointFacesItGoesStraightThereAndCompletesOnce) {
    ZaborRoot& root = Visit(1);
    ASSERT_TRUE(UntilIdle(root));
    MainSceneCharacter& hero = *root.Player();
    const glm::vec3 from = hero.Position();
    const glm::vec3 to = from + glm::vec3(3.0f, 0.0f, 0.0f);
    // A counter and not a flag, so a callback that fires twice is noticed.
    int heroDone = 0;
    hero.Move({to}, [&] { ++heroDone; });
    Frames(1);
    // The waypoint lies straight along +x, so facing it means a forward x of 1. It is checked
    // after one frame, which leaves no room for a slow turn.
    EXPECT_NEAR(hero.transform().Forward().x, 1.0f, 0.01f) << "turned to the waypoint at once";
    Frames(200);
    EXPECT_EQ(heroDone, 1);
    // The limit is much tighter than in the walks above and includes height: the hero must end on
    // the waypoint, not just near it.
    EXPECT_LT(glm::length(hero.Position() - to), 1e-3f);

    Boat& boat = *root.CurrentLocations()[0]->Boat;
    const glm::vec3 sea = boat.transform().Position() + glm::vec3(0.0f, 0.0f, 4.0f);
    int boatDone = 0;
    boat.Move({sea}, [&] { ++boatDone; });
    // The boat gets 6 s for its 4 units, and the extra time would also reveal a second completion.
    Frames(300);
    EXPECT_EQ(boatDone, 1);
    EXPECT_LT(glm::length(boat.transform().Position() - sea), 1e-3f);
}

TEST_F(MapTest, TheCameraStaysPutAfterAResetWhileTheHeroStandsStill) {
    ZaborRoot& root = Visit(1);
    ASSERT_TRUE(UntilIdle(root));
    MainSceneCameraController& camera = *root.camera;
    camera.Reset();
    const glm::vec3 at = camera.transform().Position();
    // Reset puts the camera at its offset from the hero at once, without easing, and the 20 frames
    // that follow must not make it drift.
    EXPECT_LT(glm::length(at - (root.Player()->Position() + camera.offset)), 1e-4f);
    Frames(20);
    EXPECT_LT(glm::length(camera.transform().Position() - at), 1e-4f);
    // A moved target is followed an eighth of the way each frame.
    root.Player()->SetPosition(root.Player()->Position() + glm::vec3(8.0f, 0.0f, 0.0f));
    Frames(1);
    // An eighth of the 8 units is 1. Just one frame is run because the next would add an eighth of
    // the remaining 7, giving 1.875.
    EXPECT_NEAR(camera.transform().Position().x - at.x, 1.0f, 1e-3f);
}

}  // namespace
