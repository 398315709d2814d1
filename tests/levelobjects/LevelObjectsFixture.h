/*
 * Builds the assets in code and lets tests spawn them into an "Arena" scene that starts out empty.
 * SetUp writes the JSON files before the scene is created, so a later Spawn can load the templates
 * and the materials they name. A test then adds Ground if the crates need something to rest on,
 * steps physics and routines with Frames, and reads the outcome through Look and CountNamed. A
 * derived fixture can overwrite a settings file after calling this SetUp.
 */
#pragma once
// A live headless scene with routines, tweens and real physics over a small temp assets folder: game
// settings (activation effect, calm weight), warm and grey materials, a crate template and a stack of
// three jointed crates, so scenery is built exactly as designers write it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../../app/GameTypes.h"
#include "hud/RegisterHudTypes.h"
#include "levelobjects/DestroyableObject.h"
#include "levelobjects/InteractableObject.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "settings/GameSettings.h"
#include "support/RuntimeFixture.h"

namespace levelobjects_test {

// A crate: body, collider and tag on the root, a warm/grey look on its model and band.
inline const char* kCrate = R"({"name": "Crate", "tag": "InteractableObject", "components": [
    {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "InteractableObject", "TypeName": "crate", "target": "Model",
     "activeMaterials": ["materials/Warm", "materials/WarmBand"],
     "inactiveMaterials": ["materials/Grey", "materials/Grey"]},
    {"type": "ColliderNotifier"}],
  "children": [{"name": "Model", "components": [{"type": "MeshRenderer"}],
                "children": [{"name": "Band", "components": [{"type": "MeshRenderer"}]}]}]})";

// Three crates welded to the bottom one.
inline const char* kStack = R"({"name": "Stack", "components": [
    {"type": "DestroyableObject", "leadRigidbody": "Bottom"}],
  "children": [
    {"template": "templates/Crate", "name": "Bottom", "position": [0, 0.5, 0]},
    {"template": "templates/Crate", "name": "Middle", "position": [0, 1.5, 0],
     "components": [{"type": "FixedJoint", "connectedBody": "Bottom"}]},
    {"template": "templates/Crate", "name": "Top", "position": [0, 2.5, 0],
     "components": [{"type": "FixedJoint", "connectedBody": "Bottom"}]}]})";

// The crates can be told apart by look: the active model and band use different materials, while
// both turn to the same grey when inactive.
class LevelObjectsTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        // Registration is process-wide and SetUp runs for each test, so the static initialiser
        // does it once, before any template JSON naming these types is loaded.
        static bool registered = [] {
            eng::RegisterEngineTypes();
            eng::RegisterPhysicsTypes();
            brawl::RegisterLevelObjectTypes();
            brawl::RegisterHudTypes();
            brawl::RegisterGameTypes();  // the shipped settings name every kind of game component
            return true;
        }();
        (void)registered;
        eng::Debug::SetEchoToStderr(false);
        eng::Time::Reset();
        eng::Time::SetTimeScale(1.0f);
        Write("settings/GameSettings.json",
              R"({"LevelSettings": {"ActivateItemVfx": "templates/Puff", "CalmObjectWeight": 7}})");
        Write("materials/Warm.json", R"({"colour": [0.95, 0.5, 0.1, 1]})");
        Write("materials/WarmBand.json", R"({"colour": [0.7, 0.3, 0.05, 1]})");
        Write("materials/Grey.json", R"({"colour": [0.6, 0.6, 0.6, 0.6], "transparent": true})");
        // The activation effect is a bare named object, which is enough for CountNamed("Puff") to
        // find it when it stands at the scene root.
        Write("templates/Puff.json", R"({"name": "Puff"})");
        Write("templates/Crate.json", kCrate);
        Write("templates/Stack.json", kStack);
        scene = &engine.CreateScene("Arena");
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    }

    void Frames(int n) {
        // Steps by the fixed time step, so a given n covers the same stretch of game time on any
        // machine.
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }
    eng::GameObject* Spawn(const std::string& templatePath, glm::vec3 position) {
        // The path carries no extension, as in "templates/Stack", and must name a template that
        // loads, because the result is dereferenced at once. The quaternion takes w first, so this
        // is no rotation.
        return eng::Instantiate(*db->Load<eng::Template>(templatePath), position, glm::quat(1, 0, 0, 0));
    }
    eng::GameObject* Ground() {
        eng::GameObject* g = scene->CreateObject("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. The bottom crate of a
        // stack, 1 high and centred at 0.5, therefore starts exactly touching it. The slab reaches
        // 20 units from the centre along x and z.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->SetSize({40, 1, 40});
        return g;
    }
    std::shared_ptr<const eng::Material> MaterialAsset(const std::string& name) {
        return db->Load<eng::Material>("materials/" + name);
    }
    // Which look a crate shows: the material assets on its model and its band.
    std::pair<std::string, std::string> Look(const brawl::InteractableObject& crate) {
        // A missing renderer or material gives "none" instead of a crash. Otherwise the five
        // characters of ".json" are cut from the path, so "materials/Warm.json" compares as
        // "materials/Warm", the form the crate template uses.
        auto name = [](const eng::MeshRenderer* r) {
            if (r == nullptr || !r->sharedMaterial) return std::string("none");
            std::string path = r->sharedMaterial.asset->assetPath;
            if (path.ends_with(".json")) path.resize(path.size() - 5);
            return path;
        };
        // Both lookups are paths relative to the crate's root, so the names must match the
        // children in the crate template.
        eng::Transform* model = crate.transform().Find("Model");
        eng::Transform* band = crate.transform().Find("Model/Band");
        return {name(model ? model->gameObject().GetComponent<eng::MeshRenderer>() : nullptr),
                name(band ? band->gameObject().GetComponent<eng::MeshRenderer>() : nullptr)};
    }
    // Looks at the scene's root objects and not at their children: a spawned stack counts as one
    // "Stack", and its crates are not counted while they are parented to it. Objects that are no
    // longer alive are skipped even if still listed.
    int CountNamed(const std::string& name) const {
        int n = 0;
        for (eng::GameObject* o : scene->GetRootGameObjects()) n += o->IsAlive() && o->Name() == name ? 1 : 0;
        return n;
    }

    // Bound while the fixture is being constructed, before SetUp runs, so the base fixture's
    // runtime must already have its physics system by then.
    eng::PhysicsSystem& physics = *runtime.physics();
    eng::Scene* scene = nullptr;
};

}  // namespace levelobjects_test
