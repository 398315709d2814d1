// Every fight of the shipped level list, built headless through the real Main scene from a fresh save:
// what stands on the arena is what the level record lists, where it lists it, in the state it asks for.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../../app/GameTypes.h"
#include "gameplay/Arena.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelsSettings.h"
#include "levelobjects/DestroyableObject.h"
#include "levelobjects/InteractableObject.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "player/Player.h"
#include "settings/GameSettings.h"
#include "support/ScenarioTest.h"

namespace {

using namespace brawl;

// Builds shipped levels in the running engine and compares the live scene with the level records
// that ordered it. The tests take templates and records from the shared game settings, load a
// level through Play, which also lets physics settle, and then read the scene roots and the
// GameRoot lists. One test walks the whole list, one reads only the records, and one uses level 0
// as a stage for breaking groups. No tap is ever sent, so a built level stays in its waiting state
// while it is measured.
class LevelsTest : public test_support::ScenarioTest {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check the
    // active scene themselves afterwards.
    void Play(int level) {
        ASSERT_NE(PlayLevel(level), nullptr);
        Frames(50);  // long enough for scenery put in a bad spot to be pushed away
    }
    const LevelSettings& Settings() { return GameSettings::Instance().LevelSettings; }
    // Scene roots named after a template, the way instances of it are named.
    int RootsNamed(const std::string& name) {
        // Only roots with exactly this name count; an object of the same name nested under another
        // one does not.
        int count = 0;
        for (eng::GameObject* root : engine.ActiveScene()->GetRootGameObjects()) {
            if (root->Name() == name) ++count;
        }
        return count;
    }
};

// Distance on the ground plane, with height ignored, so a piece that settles a little lower or
// higher still matches its record. For example (1, 0, 2) and (1, 5, 2.2) are 0.2 apart.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

TEST_F(LevelsTest, EveryFightIsBuiltAsItsRecordSays) {
    // Checked before the next line dereferences it.
    ASSERT_TRUE(Settings().Current);
    const LevelsSettings& list = *Settings().Current;
    ASSERT_GE(list.Count(), 10) << "two islands of five";
    std::set<std::string> arenas;
    int fights = 0;
    for (int level = 0; level < list.Count(); ++level) {
        const LevelData* record = list[level];
        ASSERT_NE(record, nullptr);
        if (record->IsPowerMeter) continue;  // played in the "PowerMeter" scene, never built in Main
        SCOPED_TRACE(record->Name());
        ++fights;
        Play(level);
        ASSERT_EQ(engine.ActiveScene()->Name(), "Main");
        GameRoot& root = GameRoot::Instance();
        ASSERT_EQ(root.CurrentState(), GameRoot::States::LevelStart) << "built and waiting for the tap";

        // The arena's root carries its template's name, so that name both finds it in the scene
        // and feeds the set that counts distinct arenas at the end.
        const std::string arenaName = record->PlatformData.Template.asset->Name();
        arenas.insert(arenaName);
        ASSERT_EQ(RootsNamed(arenaName), 1);
        auto* arena = engine.ActiveScene()->Find(arenaName)->GetComponent<Arena>();
        ASSERT_NE(arena, nullptr);
        // Kept past this check: the boss's starting place is compared with it below.
        glm::vec3 firstPoint{0.0f};
        ASSERT_TRUE(arena->TryGetBossPoint(0, firstPoint));
        for (int stop : record->BossSettings.StopsId) {
            glm::vec3 point;
            EXPECT_TRUE(arena->TryGetBossPoint(stop, point)) << "boss stop " << stop << " is an arena point";
        }

        auto* hero = dynamic_cast<Player*>(root.Player());
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->CurrentMaxHp(), record->PlayerHp) << "a fresh save has no bonus health";
        // The 0.3 tolerance leaves room for the drift of the settling frames run by Play.
        EXPECT_LT(Flat(hero->Position(), record->Player.Position), 0.3f);
        ASSERT_NE(root.Boss(), nullptr);
        EXPECT_LT(Flat(root.Boss()->transform().Position(), firstPoint), 0.3f)
            << "the boss starts on point 0";

        // One scene root per record (a breakable group is one root over its parts), each where the record
        // puts it; every part in the record's state; one tutorial mark per tutorial record.
        std::map<const eng::GameObject*, int> partsPerRoot;
        int tutorialMarks = 0;
        for (const eng::Ref<IInteractable>& part : root.InteractableObjects) {
            ASSERT_TRUE(part);
            const eng::Transform* top = &part->transform();
            while (top->Parent() != nullptr) top = top->Parent();
            // Climbing to the top parent groups the parts by scene root: a stack of three parts
            // gives one entry with count 3, a lone crate one entry with count 1.
            ++partsPerRoot[&top->gameObject()];
            if (part->IsTutorialPickup) ++tutorialMarks;
        }
        // Together with the one-to-one matching below, equal sizes mean that no root is left
        // without a record.
        ASSERT_EQ(partsPerRoot.size(), record->InteractableObjects.size());
        int tutorialRecords = 0;
        std::map<const eng::GameObject*, const InteractableObjectSpawnData*> recordOf;
        for (const InteractableObjectSpawnData& spawn : record->InteractableObjects) {
            if (spawn.IsTutorial) ++tutorialRecords;
            // A record's Id is an index into the template list, not a key to search for.
            const auto& source = Settings().InteractableObjectTemplates[static_cast<std::size_t>(spawn.Id)];
            const eng::GameObject* found = nullptr;
            for (const auto& entry : partsPerRoot) {
                const eng::GameObject* object = entry.first;
                // A root already claimed by an earlier record is passed over, so two equal crates
                // listed at nearly the same spot need two real objects.
                if (!recordOf.contains(object) && object->Name() == source.asset->Name() &&
                    Flat(object->transform().Position(), spawn.Position) < 0.3f) {
                    found = object;
                }
            }
            ASSERT_NE(found, nullptr)
                << source.asset->Name() << " at " << spawn.Position.x << ", " << spawn.Position.z;
            recordOf[found] = &spawn;
        }
        for (const eng::Ref<IInteractable>& part : root.InteractableObjects) {
            const eng::Transform* top = &part->transform();
            while (top->Parent() != nullptr) top = top->Parent();
            // The lookup with at() cannot miss here, because every root was given a record above
            // or the test has already stopped.
            EXPECT_EQ(part->IsActive(), recordOf.at(&top->gameObject())->IsActivated)
                << part->gameObject().Name();
        }
        EXPECT_EQ(tutorialMarks, tutorialRecords);
        for (const auto& [object, parts] : partsPerRoot) {
            if (const auto* group = object->GetComponent<DestroyableObject>()) {
                // A part that broke loose would be a root of its own, so the group's own list and
                // the parts counted under its root would no longer agree.
                EXPECT_EQ(group->interactableObjects.size(), static_cast<std::size_t>(parts))
                    << object->Name() << " stands whole where the level puts it";
            }
        }

        std::map<std::string, int> pickups;
        for (const PickableObjectSpawnData& spawn : record->PickableObjects) {
            // Pick-ups are compared by number per template name, not by place: two records of one
            // template need exactly two roots of that name.
            ++pickups[Settings().PickableTemplates[static_cast<std::size_t>(spawn.Id)].asset->Name()];
        }
        for (const auto& [name, count] : pickups) EXPECT_EQ(RootsNamed(name), count) << name;
    }
    // Guards against a loop that skips nearly everything and so passes without checking much.
    EXPECT_GE(fights, 9);
    EXPECT_EQ(arenas.size(), 3u) << "the fights use all three arenas";
}

// Reads the records alone and builds no level.
TEST_F(LevelsTest, OnlyTheFirstLevelMarksTutorialPickups) {
    const LevelsSettings& list = *Settings().Current;
    for (int level = 0; level < list.Count(); ++level) {
        SCOPED_TRACE(list[level]->Name());
        int tutorial = 0;
        for (const InteractableObjectSpawnData& spawn : list[level]->InteractableObjects) {
            tutorial += spawn.IsTutorial ? 1 : 0;
        }
        if (level == 0) {
            EXPECT_GT(tutorial, 0) << "the first level points the hero at its first pickups";
        } else {
            EXPECT_EQ(tutorial, 0) << "later levels have no tutorial to point from";
        }
    }
}

// Every breakable group on the list holds while it stands and falls apart into active scenery when a
// thrown crate strikes it, whichever level it appears in.
TEST_F(LevelsTest, EveryBreakableGroupBreaksUnderAThrownCrate) {
    // Supplies a live Main scene in which the groups can be put up one after another.
    Play(0);
    ASSERT_EQ(engine.ActiveScene()->Name(), "Main");
    const auto& templates = Settings().InteractableObjectTemplates;
    int groups = 0;
    for (std::size_t id = 0; id < templates.size(); ++id) {
        eng::GameObject* object =
            eng::Instantiate(*templates[id].asset, glm::vec3(-6.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(object, nullptr);
        auto* group = object->GetComponent<DestroyableObject>();
        // A template without this component is a single piece with nothing to break, so it is
        // cleared from the shared spot before the next one is placed there.
        if (group == nullptr) {
            eng::Destroy(object);
            Frames(1);
            continue;
        }
        SCOPED_TRACE(object->Name());
        ++groups;
        // A copy, because the group is gone after the hit while its parts are still checked and
        // cleaned up.
        const std::vector<eng::Ref<InteractableObject>> parts = group->interactableObjects;
        ASSERT_GE(parts.size(), 2u);
        // Four parts, for example, need three joints.
        EXPECT_EQ(group->joints.size(), parts.size() - 1) << "one joint holds each part but the lead";
        // Switched off first, so that finding them active later proves the break did it.
        for (const auto& part : parts) part->SetIsActive(false);
        // Turns false once the group is destroyed, which a raw pointer could not show.
        eng::Ref<DestroyableObject> ref(group);
        Frames(50);
        ASSERT_TRUE(ref) << "standing still breaks nothing";

        eng::GameObject* crate =
            eng::Instantiate(*templates[0].asset, glm::vec3(-6.0f, 0.3f, -4.0f), glm::quat(1, 0, 0, 0));
        auto* thrown = crate->GetComponent<InteractableObject>();
        ASSERT_TRUE(thrown && thrown->rigidbody);
        // The crate starts 4 units short of the group on z and flies along z at 14, so it arrives
        // after roughly 0.29 seconds; the small upward speed offsets some of its fall.
        thrown->rigidbody->SetVelocity({0.0f, 2.0f, 14.0f});
        Frames(40);
        EXPECT_FALSE(ref) << "the crate breaks the group";
        for (const auto& part : parts) {
            ASSERT_TRUE(part);
            EXPECT_EQ(part->transform().Parent(), nullptr) << "a free part";
            EXPECT_TRUE(part->IsActive()) << "a freed part can be grabbed";
        }
        eng::Destroy(crate);
        eng::Destroy(object);
        // Freed parts have no parent any more, so removing the group's object would not take them
        // along, and they would lie in the next group's way.
        for (const auto& part : parts) eng::Destroy(&part->gameObject());
        Frames(1);
    }
    EXPECT_GE(groups, 4) << "the crate stack and the three newer groups";
}

}  // namespace
