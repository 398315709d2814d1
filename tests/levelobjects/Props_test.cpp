// The shipped scenery: every template the levels spawn is real interactable scenery that rests on the
// ground, shows two looks a player tells apart at a glance, and the crate stack holds until it is hit.

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/LevelData.h"
#include "levelobjects/LevelObjectsFixture.h"

namespace levelobjects_test {
namespace {

using brawl::DestroyableObject;
using brawl::GameSettings;
using brawl::InteractableObject;

// HSV saturation of a colour.
float Saturation(glm::vec4 c) {
    // Alpha is ignored. (0.95, 0.5, 0.1) gives 0.85 / 0.95, about 0.89; equal channels give 0, and
    // black skips the division.
    const float hi = std::max({c.x, c.y, c.z});
    const float lo = std::min({c.x, c.y, c.z});
    return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

class PropsTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        // The base goes first: it registers the component types, creates the scene and makes its
        // own small database current, which the shipped one then replaces. The settings are
        // unloaded after that, so the next Instance() reads the shipped ones.
        LevelObjectsTest::SetUp();
        shipped = std::make_unique<eng::AssetDatabase>(BRAWL_SOURCE_ASSETS);
        eng::AssetDatabase::SetCurrent(shipped.get());
        GameSettings::Unload();
        GameSettings::RegisterAssetKind();
    }
    const brawl::LevelSettings& Settings() { return GameSettings::Instance().LevelSettings; }
    // The id indexes the settings list unchecked, so callers keep it below the list's size.
    eng::GameObject* SpawnShipped(std::size_t id, glm::vec3 at) {
        return eng::Instantiate(*Settings().InteractableObjectTemplates[id].asset, at, glm::quat(1, 0, 0, 0));
    }

    // Destroyed after TearDown has unloaded the scenes, so the database is still there while the
    // scenery goes.
    std::unique_ptr<eng::AssetDatabase> shipped;
};

TEST_F(PropsTest, EveryLevelNamesScenery) {
    ASSERT_GE(Settings().InteractableObjectTemplates.size(), 6u);
    ASSERT_TRUE(Settings().Current);
    for (const auto& level : Settings().Current->Levels) {
        ASSERT_TRUE(level);
        // The rest of a record (hero, boss) is checked with its own parts.
        for (const brawl::InteractableObjectSpawnData& spawn : level->InteractableObjects) {
            // The id is signed, so the lower bound is checked before the cast, which would turn -1
            // into a huge index.
            ASSERT_GE(spawn.Id, 0);
            ASSERT_LT(static_cast<std::size_t>(spawn.Id), Settings().InteractableObjectTemplates.size());
            EXPECT_TRUE(Settings().InteractableObjectTemplates[static_cast<std::size_t>(spawn.Id)]);
        }
    }
}

TEST_F(PropsTest, EveryTemplateIsRestingInteractableSceneryWithTwoDistinctLooks) {
    // The ground box is 1 high and centred at y = -0.5, so its top is y = 0, the height the
    // scenery is placed at.
    Ground();
    std::vector<InteractableObject*> all;
    for (std::size_t id = 0; id < Settings().InteractableObjectTemplates.size(); ++id) {
        // A grid, so any number of templates stays on the ground and apart.
        const glm::vec3 at{static_cast<float>(id % 6) * 4.0f - 10.0f, 0.0f,
                           static_cast<float>(id / 6) * 5.0f - 6.0f};
        eng::GameObject* object = SpawnShipped(id, at);
        ASSERT_NE(object, nullptr);
        std::vector<InteractableObject*> parts;
        // A single prop carries the component on its root and a group carries it on its children;
        // this search finds both.
        object->GetComponentsInChildren<InteractableObject>(parts);
        ASSERT_FALSE(parts.empty()) << object->Name();
        for (InteractableObject* part : parts) {
            SCOPED_TRACE(object->Name() + "/" + part->gameObject().Name());
            ASSERT_TRUE(part->HasBody());
            // Nothing has activated the part yet, so it must have the calm weight from the
            // settings.
            EXPECT_FLOAT_EQ(part->rigidbody->Mass(), Settings().CalmObjectWeight);
            std::vector<eng::Collider*> colliders;
            part->gameObject().GetComponentsInChildren<eng::Collider>(colliders);
            ASSERT_FALSE(colliders.empty());
            for (eng::Collider* c : colliders) EXPECT_EQ(c->gameObject().Tag(), InteractableObject::Tag);
            ASSERT_TRUE(part->target);
            ASSERT_FALSE(part->activeMaterials.empty());
            ASSERT_EQ(part->activeMaterials.size(), part->inactiveMaterials.size());
            const glm::vec4 active = part->activeMaterials[0].asset->settings.colour;
            const glm::vec4 inactive = part->inactiveMaterials[0].asset->settings.colour;
            EXPECT_GT(Saturation(active), 0.5f) << "a vivid active look";
            EXPECT_LT(Saturation(inactive), 0.1f) << "a grey inactive look";
            // Solid, not see-through: a see-through box shows its inner faces and reads as a glitch.
            EXPECT_EQ(inactive.w, 1.0f) << "and opaque";
            EXPECT_FALSE(part->inactiveMaterials[0].asset->settings.transparent) << "and opaque";
            all.push_back(part);
        }
    }
    std::vector<glm::vec3> start;
    // Taken once everything is placed and before the first frame, so any later movement counts, be
    // it falling, sliding or being pushed out of the ground.
    for (InteractableObject* p : all) start.push_back(p->transform().Position());
    Frames(75);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->gameObject().Name());
        EXPECT_LT(glm::distance(all[i]->transform().Position(), start[i]), 0.15f) << "rests where it was put";
    }
}

TEST_F(PropsTest, CrateStackStandsAndBreaksOnATree) {
    Ground();
    std::size_t stackId = 0;
    for (std::size_t id = 0; id < Settings().InteractableObjectTemplates.size(); ++id) {
        if (Settings().InteractableObjectTemplates[id].asset->Name() == "CrateStack") stackId = id;
    }
    // 0 doubles as "not found", so this also requires that the stack is not the first template.
    ASSERT_NE(stackId, 0u);
    eng::GameObject* stack = SpawnShipped(stackId, {-4, 0, 0});
    auto* group = stack->GetComponent<DestroyableObject>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->interactableObjects.size(), 3u);
    EXPECT_EQ(group->joints.size(), 2u);
    // Breaking destroys the component, after which the raw pointer must not be used. This handle
    // turns false at that moment, and both checks below read it.
    eng::Ref<DestroyableObject> ref(group);
    Frames(50);
    ASSERT_TRUE(ref) << "standing on the ground breaks nothing";
    EXPECT_NEAR(stack->transform().Find("Top")->Position().y, 2.0f, 0.1f);

    eng::GameObject* tree = eng::Instantiate(*shipped->Load<eng::Template>("templates/props/Tree"),
                                             glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    // Checked first, so that a tree with the wrong tag is not mistaken for a stack that fails to
    // break.
    ASSERT_EQ(tree->Tag(), DestroyableObject::ObstacleTag);
    // The stack stands 4 units from the tree along x; at 10 units a second the push covers that in
    // 0.4 s if nothing slows it.
    group->leadRigidbody->SetVelocity({10, 0, 0});
    Frames(40);
    EXPECT_FALSE(ref) << "CanDestroyByObstacle: the tree breaks it";
    // The parent object is still there but the crates are no longer its children: breaking sets
    // the pieces free.
    EXPECT_EQ(stack->transform().ChildCount(), 0);
}

}  // namespace
}  // namespace levelobjects_test
