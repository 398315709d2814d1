// Level numbers over the level list, level records checked before anything is built, and what a
// built level puts where.

#include "gameplay/LevelBuilder.h"
#include "gameplay/Arena.h"
#include "gameplay/GameplayFixture.h"
#include "platform/render/Environment.h"

namespace gameplay_test {
namespace {

// Checks level building in two stages. Pure lookups and record validation run on hand-made
// LevelsSettings and LevelSettings, without a scene. The fixture tests then write JSON files,
// start the flow with StartMain and look at what the finished level holds. Files and player data
// have to be in place before StartMain, because the level is already built or refused when the
// checks begin. ListOf supplies the lookup tests with records named after their index, so a
// returned name shows which entry was picked; a count of 0 gives an empty list.
std::shared_ptr<LevelsSettings> ListOf(int count) {
    auto list = std::make_shared<LevelsSettings>();
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelData>();
        level->SetAssetName("Level_" + std::to_string(i));
        list->Levels.push_back(level);
    }
    return list;
}

// Level numbers count from 0 and loops from 1. With 10 entries, number 25 leaves remainder 5 after
// two full passes, so it plays index 5 in loop 3. With 3 entries, 1000001 is 333333 passes and
// remainder 2, hence loop 333334.
TEST(LevelNumbers, WrapAroundTheListInLoops) {
    struct Case {
        int count;
        int level;
        int index;
        int loop;
    };
    const int len = 10;
    const Case cases[] = {{len, 0, 0, 1},           {len, len - 1, 9, 1}, {len, len, 0, 2},
                          {len, 2 * len + 3, 3, 3}, {len, 25, 5, 3},      {1, 7, 0, 8},
                          {3, 1000001, 2, 333334},  {len, -4, -4, 1}};
    for (const Case& c : cases) {
        auto list = ListOf(c.count);
        SCOPED_TRACE("count " + std::to_string(c.count) + ", level " + std::to_string(c.level));
        EXPECT_EQ(LevelBuilder::GetNormalizedLevelId(c.level, list.get()), c.index);
        EXPECT_EQ(LevelBuilder::GetLevelLoop(c.level, list.get()), c.loop);
        // A negative number is not wrapped: -4 comes back as -4 in loop 1 and has no record. The
        // list must not be indexed with it, so the name and pointer comparisons are left to the
        // other cases.
        if (c.index >= 0) {
            EXPECT_EQ(LevelBuilder::GetLevelName(c.level, list.get()), "Level_" + std::to_string(c.index));
            EXPECT_EQ(LevelBuilder::GetLevelData(c.level, list.get()), list->Levels[c.index].get());
        } else {
            EXPECT_EQ(LevelBuilder::GetLevelData(c.level, list.get()), nullptr);
        }
    }
}

// An empty list and a null pointer have to behave alike. There is no length to wrap by, so even a
// huge number must give kNoLevel, with loop 0, a null record and an empty name.
TEST(LevelNumbers, EmptyOrMissingListFailsAtOnceWithOneError) {
    std::vector<std::string> errors;
    eng::Debug::SetEchoToStderr(false);
    eng::Debug::SetSink([&](std::string_view line) {
        if (line.starts_with("ERROR: ")) errors.emplace_back(line);
    });
    auto empty = ListOf(0);
    // Both elements are cast because a braced list in a range-for needs one common type, and a
    // plain nullptr has a type of its own.
    for (const LevelsSettings* list :
         {static_cast<const LevelsSettings*>(empty.get()), static_cast<const LevelsSettings*>(nullptr)}) {
        // Clearing here gives each list its own count. The four lookups below may add one error
        // between them, so a lookup that calls another must not report the same problem again.
        errors.clear();
        EXPECT_EQ(LevelBuilder::GetNormalizedLevelId(1000000000, list), LevelBuilder::kNoLevel);
        EXPECT_EQ(LevelBuilder::GetLevelLoop(5, list), 0);
        EXPECT_EQ(LevelBuilder::GetLevelData(5, list), nullptr);
        EXPECT_EQ(LevelBuilder::GetLevelName(5, list), "");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("GameSettings.LevelSettings.Current"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("at least one level"), std::string::npos) << errors[0];
    }
    eng::Debug::SetSink(nullptr);
}

// Validate returns an empty string for a usable record and otherwise a message naming the level,
// the field, the bad value and the size of the list it points into.
TEST(LevelRecords, ProblemsNameTheRecordAndTheField) {
    LevelSettings settings;
    settings.PlayerTemplate.asset = std::make_shared<eng::Template>();
    // Two slots but one template: slot 1 stays empty, so a boss id of 1 is within range and still
    // unusable. That separates the empty slot case from the out of range case with id 5.
    settings.Bosses.resize(2);
    settings.Bosses[0].asset = std::make_shared<eng::Template>();
    settings.InteractableObjectTemplates.resize(2);
    settings.InteractableObjectTemplates[0].asset = std::make_shared<eng::Template>();
    settings.InteractableObjectTemplates[1].asset = std::make_shared<eng::Template>();
    settings.PickableTemplates.resize(1);
    settings.PickableTemplates[0].asset = std::make_shared<eng::Template>();

    // Returns a new record on each call, so damage done by one case cannot reach the next. Id 1 on
    // the third object is the highest that two templates allow.
    auto good = [] {
        LevelData d;
        d.SetAssetName("Level_07");
        d.PlatformData.Template.asset = std::make_shared<eng::Template>();
        d.InteractableObjects.resize(3);
        d.InteractableObjects[2].Id = 1;
        d.PickableObjects.resize(1);
        return d;
    };
    // The unspoiled record has to pass first; otherwise a message in the cases below could come
    // from something other than the change each one makes.
    EXPECT_EQ(LevelBuilder::Validate(good(), settings), "");

    struct Case {
        const char* what;
        std::function<void(LevelData&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"interactable id past the end", [](LevelData& d) { d.InteractableObjects[1].Id = 2; },
         "Level 'Level_07': InteractableObjects[1].Id is 2, outside "
         "LevelSettings.InteractableObjectTemplates (2 "
         "entries)"},
        {"negative interactable id", [](LevelData& d) { d.InteractableObjects[0].Id = -1; },
         "Level 'Level_07': InteractableObjects[0].Id is -1"},
        {"pickable id", [](LevelData& d) { d.PickableObjects[0].Id = 1; },
         "Level 'Level_07': PickableObjects[0].Id is 1, outside LevelSettings.PickableTemplates (1 entry)"},
        {"boss template id", [](LevelData& d) { d.BossSettings.TemplateId = 5; },
         "Level 'Level_07': BossSettings.TemplateId is 5, outside LevelSettings.Bosses (2 entries)"},
        {"empty boss slot", [](LevelData& d) { d.BossSettings.TemplateId = 1; },
         "Level 'Level_07': LevelSettings.Bosses[1] names no template"},
        {"no arena", [](LevelData& d) { d.PlatformData.Template.asset.reset(); },
         "Level 'Level_07': PlatformData.Template names no template"},
    };
    for (const Case& c : cases) {
        LevelData d = good();
        c.spoil(d);
        const std::string problem = LevelBuilder::Validate(d, settings);
        // Compares the beginning of the message, so a case may leave out the tail, as the negative
        // id does after "is -1". The case's label and the full message are printed on failure.
        EXPECT_TRUE(problem.starts_with(c.expected)) << c.what << ": " << problem;
    }
}

class LevelBuilderTest : public GameplayTest {};

TEST_F(LevelBuilderTest, PutsEverythingWhereTheRecordSays) {
    // Has to come before StartMain, which builds the hero: the bonus is part of the maxHp checked
    // below.
    PlayerData::Instance().SetBonusHealth(2);
    GameRoot& root = StartMain(Data(3, false));  // level number 3 of 3 plays entry L0, labelled "Level 4"
    LevelBuilder& builder = *root.levelBuilder;
    EXPECT_EQ(builder.LevelLabelText(), "Level 4");
    TestPlayer& hero = Hero();
    EXPECT_EQ(hero.maxHp, 7) << "PlayerHp 5 + BonusHealth 2";
    EXPECT_EQ(hero.transform().Position(), glm::vec3(1, 0, -3));
    EXPECT_NEAR(hero.transform().EulerAngles().y, 90.0f, 1e-3f);
    TestBoss& boss = TheBoss();
    EXPECT_EQ(boss.transform().Position(), glm::vec3(4, 1.5f, 6))
        << "without UseOwnY: the first point, height too";
    EXPECT_EQ(boss.settingsHp, 12);
    // Entries follow the order of the level's records. The two crates have opposite flags, active
    // without tutorial and inactive with it, so a swap of the flags or of the order would show.
    ASSERT_EQ(root.InteractableObjects.size(), 2u);
    EXPECT_TRUE(root.InteractableObjects[0]->IsActive());
    EXPECT_FALSE(root.InteractableObjects[0]->IsTutorialPickup);
    EXPECT_FALSE(root.InteractableObjects[1]->IsActive());
    EXPECT_TRUE(root.InteractableObjects[1]->IsTutorialPickup);
    EXPECT_NE(engine.ActiveScene()->Find("Coin"), nullptr);
    EXPECT_EQ(root.winReward(), 10);
    const eng::Environment* look = eng::Environment::Current();
    ASSERT_NE(look, nullptr) << "the arena gives the scene its look";
    EXPECT_TRUE(look->fog.enabled) << "with the arena's fog";
    EXPECT_EQ(root.Boss()->LookAt->gameObject().Name(), "Head");
}

// A template may hold several interactable parts under one root. One record with Id 1 picks
// templates/Pair, and both children must reach root.InteractableObjects in child order and
// activated, while the tutorial mark goes to the first part alone.
TEST_F(LevelBuilderTest, JoinedGroupHandsEveryPartToTheFlow) {
    Write("templates/Pair.json", R"({"name": "Pair", "children": [
        {"name": "A", "components": [{"type": "TestCrate"}]}, {"name": "B", "components": [{"type": "TestCrate"}]}]})");
    Write("settings/GameSettings.json", R"({"LevelSettings": {"Current": "levels/Levels",
          "InteractableObjectTemplates": ["templates/Crate", "templates/Pair"], "PickableTemplates": ["templates/Coin"],
          "PlayerTemplate": "templates/Hero", "Bosses": ["templates/Boss"]}})");
    Write("levels/L0.json", R"({"InteractableObjects": [{"Position": [5, 0, 0], "IsActivated": true,
          "IsTutorial": true, "Id": 1}], "PlatformData": {"Template": "templates/Arena"}})");
    GameRoot& root = StartMain(Data(0, false));
    ASSERT_EQ(root.InteractableObjects.size(), 2u) << "both parts of the group";
    EXPECT_EQ(root.InteractableObjects[0]->gameObject().Name(), "A");
    EXPECT_TRUE(root.InteractableObjects[0]->IsActive());
    EXPECT_TRUE(root.InteractableObjects[1]->IsActive());
    EXPECT_TRUE(root.InteractableObjects[0]->IsTutorialPickup);
    EXPECT_FALSE(root.InteractableObjects[1]->IsTutorialPickup) << "one pointer per record";
    // The children have no offset of their own in the template, so the second part sits exactly at
    // the record's position.
    EXPECT_EQ(root.InteractableObjects[1]->transform().Position(), glm::vec3(5, 0, 0));
}

// The arena's first boss point is (4, 1.5, 6) and the record says (-25, 9, 28). The result takes X
// and Z from the point and the height 9 from the record, giving (4, 9, 6).
TEST_F(LevelBuilderTest, BossWithOwnHeightKeepsThePointsXAndZ) {
    Write("levels/L0.json", R"({"PlatformData": {"Template": "templates/Arena"},
        "BossSettings": {"TemplateId": 1, "SpawnPosition": [-25, 9, 28], "SpawnRotation": 180}})");
    StartMain(Data(0, true));
    TestBoss& boss = TheBoss();
    EXPECT_EQ(boss.transform().Position(), glm::vec3(4, 9, 6));
    // Half a turn can be read back as 180 or -180 degrees, so the sign is dropped before
    // comparing.
    EXPECT_NEAR(std::abs(boss.transform().EulerAngles().y), 180.0f, 1e-3f);
}

// One bad record, each in a run of its own: the files are read once per run.
struct BadRecord {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* what;
    int secondCrateId;  // non-zero: every level's second crate names this template id
    const char* file;   // null: no file rewritten
    const char* text;
    // Looked up anywhere in the collected errors, so a distinctive piece of the message is enough.
    const char* expectedError;
};

// Adds just the parameter interface, since GameplayTest already brings the GoogleTest base class;
// TestWithParam would bring in a second one.
class LevelBuilderBadRecordTest : public GameplayTest, public ::testing::WithParamInterface<BadRecord> {};

// A refused level leaves the flow in the LevelBuilder state with the reason logged and none of the
// level's objects in the scene.
TEST_P(LevelBuilderBadRecordTest, BuildsNothingAndTheFlowWaits) {
    const BadRecord& c = GetParam();
    if (c.secondCrateId != 0) WriteLevels(levelCount, c.secondCrateId);
    if (c.file != nullptr) Write(c.file, c.text);
    std::string errors;
    eng::Debug::SetSink([&](std::string_view line) {
        if (line.starts_with("ERROR: ")) errors += std::string(line) + "\n";
    });
    // Number 1 plays entry L1, which is why the arena case rewrites levels/L1.json and the crate
    // message names 'L1'.
    GameRoot& root = StartMain(Data(1, false));
    Frames(3);
    EXPECT_EQ(root.CurrentState(), GameRoot::States::LevelBuilder);
    EXPECT_NE(errors.find(c.expectedError), std::string::npos) << errors;
    Frames(1);  // deferred destroys of a half-built level
    for (const char* name : {"Arena", "BareArena", "Hero", "Boss", "Crate", "Coin"}) {
        EXPECT_EQ(engine.ActiveScene()->Find(name), nullptr) << name;
    }
}

// The records fail at different places: an id in the level record, the arena the record names, and
// the level list itself.
INSTANTIATE_TEST_SUITE_P(
    Records, LevelBuilderBadRecordTest,
    ::testing::Values(BadRecord{"InteractableId", 4, nullptr, nullptr,
                                "Level 'L1': InteractableObjects[1].Id is 4, outside "
                                "LevelSettings.InteractableObjectTemplates (1 entry)"},
                      BadRecord{"ArenaWithoutPoints", 0, "levels/L1.json",
                                R"({"PlatformData": {"Template": "templates/BareArena"}})",
                                "the arena of PlatformData.Template has no boss points"},
                      BadRecord{"EmptyLevelList", 0, "levels/Levels.json", R"({"Levels": []})",
                                "the level list is empty"}),
    [](const ::testing::TestParamInfo<BadRecord>& record) { return std::string(record.param.what); });

}  // namespace
}  // namespace gameplay_test
