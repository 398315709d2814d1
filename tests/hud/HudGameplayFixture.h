#pragma once
// The gameplay flow's real scene (GameRoot, LevelBuilder, a stand-in hero) with real physics and real
// scenery: the level record spawns crates from the real InteractableObject template, so the parts that
// look around the hero see what a level builds. Gravity is off so the scenery stays where it is put.

#include "gameplay/GameplayFixture.h"
#include "hud/RegisterHudTypes.h"
#include "levelobjects/LevelObjectsFixture.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "platform/engine/EngineTypes.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysicsTypes.h"

namespace hud_test {

class HudGameplayTest : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        static bool registered = [] {
            eng::RegisterEngineTypes();
            eng::RegisterPhysicsTypes();
            brawl::RegisterLevelObjectTypes();
            brawl::RegisterHudTypes();
            return true;
        }();
        (void)registered;
        physics.SetGravity(glm::vec3(0.0f));
        engine.AddSystem(physics);
        Write("materials/Warm.json", R"({"colour": [0.95, 0.5, 0.1, 1]})");
        Write("materials/WarmBand.json", R"({"colour": [0.7, 0.3, 0.05, 1]})");
        Write("materials/Grey.json", R"({"colour": [0.6, 0.6, 0.6, 0.6], "transparent": true})");
        Write("templates/Crate.json", levelobjects_test::kCrate);
        Write("settings/GameSettings.json", R"({"LevelSettings": {"Current": "levels/Levels",
              "InteractableObjectTemplates": ["templates/Crate"], "PickableTemplates": ["templates/Coin"],
              "PlayerTemplate": "templates/Hero", "Bosses": ["templates/Boss"],
              "ActivateItemVfx": "templates/Puff", "CalmObjectWeight": 7}})");
        // The hero at the origin; inactive crates 2 and 4 units away, an active one 9 units away.
        Write("levels/L0.json", R"({"Player": {"Position": [0, 0, 0]},
              "InteractableObjects": [{"Position": [2, 0, 0], "Id": 0}, {"Position": [0, 0, 4], "Id": 0},
                                      {"Position": [9, 0, 0], "IsActivated": true, "Id": 0}],
              "PlatformData": {"Template": "templates/Arena"},
              "BossSettings": {"TemplateId": 0, "SpawnPosition": [0, 0, 30], "HP": 12}})");
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        engine.RemoveSystem(physics);
        GameplayTest::TearDown();
    }

    // The level's crates in record order.
    std::vector<brawl::InteractableObject*> Crates() {
        std::vector<brawl::InteractableObject*> out;
        for (const auto& ref : brawl::GameRoot::Instance().InteractableObjects)
            out.push_back(dynamic_cast<brawl::InteractableObject*>(ref.Get()));
        return out;
    }
    eng::GameObject* Object(const std::string& name, glm::vec3 position) {
        eng::GameObject* o = engine.ActiveScene()->CreateObject(name);
        o->transform().SetPosition(position);
        return o;
    }

    eng::PhysicsSystem& physics = *runtime.physics();
};

}  // namespace hud_test
