// Scene singletons, settings assets and the object pool on a live engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ComponentSingleton.h"
#include "core/ObjectPool.h"
#include "gameplay/DebugSettings.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace brawl;

class Hub : public ComponentSingleton<Hub> {};

// Reads Hub::Instance() from its own creation hook, which may run before Hub's.
class EarlyReader : public eng::Component {
public:
    // Stays null until Awake has run.
    Hub* seen = nullptr;
    void Awake() override { seen = &Hub::Instance(); }
};

// A pooled object of the test's own: a name no engine or game component uses.
class Pebble : public eng::Component {};

class SingletonTest : public ::testing::Test {
protected:
    // The runtime must be declared before the engine reference, since members are initialised in
    // order and the reference is taken from it.
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
};

TEST_F(SingletonTest, ReadBeforeCreationFindsBySearchAndTheDuplicateDestroysItself) {
    eng::Scene& scene = engine.CreateScene("A");
    // Passing false leaves the object unplaced, so the Awake hooks wait for PlaceAll. The reader
    // is created first so that it asks for the hub before the hub has registered itself.
    eng::GameObject* reader = scene.CreateObject("reader", nullptr, false);
    auto* early = reader->AddComponent<EarlyReader>();
    eng::GameObject* hubObject = scene.CreateObject("hub", nullptr, false);
    auto* hub = hubObject->AddComponent<Hub>();
    eng::GameObject* second = scene.CreateObject("second", nullptr, false);
    auto* duplicate = second->AddComponent<Hub>();
    scene.PlaceAll();  // as a scene activation does

    EXPECT_EQ(early->seen, hub);
    EXPECT_EQ(&Hub::Instance(), hub);
    EXPECT_FALSE(eng::Object::IsAlive(duplicate)) << "the later one destroys itself";
    EXPECT_TRUE(second->IsAlive()) << "only the component goes, not its object";
}

TEST_F(SingletonTest, MissingInstanceRaisesTheFixedMessageAndANewSceneRegistersAgain) {
    engine.CreateScene("A");
    try {
        // The scene holds no objects, so there is neither a registered hub nor one to be found by
        // search.
        Hub::Instance();
        FAIL() << "expected an error";
    } catch (const NullReferenceError& e) {
        // The text is compared exactly, so any change of wording in the singleton breaks this
        // test.
        EXPECT_STREQ(e.what(), "Can't find MONO SINGLETON!");
    }
    Hub* first = engine.ActiveScene()->CreateObject("hub")->AddComponent<Hub>();
    EXPECT_EQ(&Hub::Instance(), first);
    // The unload destroys the registered hub. The next one must then take its place instead of
    // destroying itself as a duplicate.
    engine.UnloadScene(*engine.ActiveScene());
    eng::Scene& b = engine.CreateScene("B");
    Hub* next = b.CreateObject("hub")->AddComponent<Hub>();
    EXPECT_EQ(&Hub::Instance(), next) << "a destroyed registered instance is no instance";
}

TEST_F(SingletonTest, SurvivingInstanceStaysAndTheNextScenesCopyIsDestroyed) {
    eng::Scene& a = engine.CreateScene("A");
    // The object is created unplaced so that dontDestroyOnLoad is already set when Place runs.
    // Place then moves it to the persistent scene, out of reach of the unload below.
    eng::GameObject* o = a.CreateObject("hub", nullptr, false);
    Hub* first = o->AddComponent<Hub>();
    first->dontDestroyOnLoad = true;
    a.Place(*o);
    EXPECT_EQ(&first->gameObject().scene(), &engine.PersistentScene());
    engine.UnloadScene(a);
    eng::Scene& b = engine.CreateScene("B");
    Hub* copy = b.CreateObject("hub")->AddComponent<Hub>();
    EXPECT_FALSE(eng::Object::IsAlive(copy));
    EXPECT_EQ(&Hub::Instance(), first);
}

class SettingsTest : public test_support::RuntimeFixture {
protected:
    SettingsTest() : RuntimeFixture(EngineOnly()) {}
    // The loaded settings outlive a single test, so they are dropped both before, to force a load
    // from this test's file, and after, to leave nothing for the next.
    void SetUp() override { DebugSettings::Unload(); }
    void TearDown() override { DebugSettings::Unload(); }
};

TEST_F(SettingsTest, LoadedOnFirstUseAndBadFilesFallBackToDefaultsWithALogLine) {
    Write("settings/DebugSettings.json", R"({"Enabled": true, "Level": 12})");
    EXPECT_TRUE(DebugSettings::Instance().Enabled);
    EXPECT_EQ(DebugSettings::Instance().Level, 12);
    EXPECT_TRUE(DebugSettings::Instance().Loop) << "missing fields keep their defaults";

    DebugSettings::Unload();
    eng::AssetDatabase fresh(root);  // a new database: nothing cached
    // Unload drops only the settings object; the old database could still hand out the record it
    // has cached, and the changed file would not be read.
    eng::AssetDatabase::SetCurrent(&fresh);
    Write("settings/DebugSettings.json", R"({"Level": "twelve"})");
    std::string logged;
    eng::Debug::SetSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    EXPECT_FALSE(DebugSettings::Instance().Enabled);
    EXPECT_EQ(DebugSettings::Instance().Level, 0);
    // The sink holds a reference to the local string, so it is removed before that string goes out
    // of scope.
    eng::Debug::SetSink(nullptr);
    EXPECT_NE(logged.find("settings/DebugSettings.json: at /Level: expected a whole number"),
              std::string::npos)
        << logged;
    // The fresh database is a local, so the fixture's own is made current again before it is
    // destroyed.
    eng::AssetDatabase::SetCurrent(db);
}

class PoolTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        // A local static is initialised once per process, so the kinds are registered for the
        // first pool test and not again for the later ones.
        static bool once = [] {
            eng::ComponentRegistry::Register<Pebble>("Pebble");
            eng::SceneFiles::RegisterAssetKinds();
            return true;
        }();
        (void)once;
        Write("templates/Pebble.json", R"({"name": "Pebble", "components": [{"type": "Pebble"}]})");
        scene = &engine.CreateScene("Pool");
        pebbleTemplate.asset = db->Load<eng::Template>("templates/Pebble");
        parent = scene->CreateObject("parent");
    }
    eng::Scene* scene = nullptr;
    eng::TemplateRef<Pebble> pebbleTemplate;
    eng::GameObject* parent = nullptr;
};

TEST_F(PoolTest, PopCreatesOnDemandAndPushAdoptsForeignObjects) {
    ObjectPool<Pebble> pool(pebbleTemplate, 0, &parent->transform());
    Pebble* first = pool.Pop();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().ActiveSelf());
    // Capacity counts what the pool owns, in use or waiting: one object handed out gives capacity
    // 1 with none inactive.
    EXPECT_EQ(pool.Capacity(), 1);
    EXPECT_EQ(pool.InactiveCount(), 0);

    Pebble* foreign = eng::Instantiate(pebbleTemplate);
    pool.Push(foreign);
    EXPECT_EQ(pool.Capacity(), 2);
    EXPECT_FALSE(foreign->gameObject().ActiveSelf());
    EXPECT_EQ(foreign->transform().Parent(), &parent->transform());
    EXPECT_EQ(pool.Pop(false), foreign) << "first in, first out";

    // One object is in use and the other came from outside; the Refs show that Clear destroys
    // both.
    eng::Ref<Pebble> a(first), b(foreign);
    pool.Clear();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b) << "Clear destroys adopted objects too";
    EXPECT_EQ(pool.Capacity(), 0);
}

TEST_F(PoolTest, ShrinkingDestroysInUseOldestFirstAndSurvivesObjectsDestroyedElsewhere) {
    ObjectPool<Pebble> pool(pebbleTemplate, 0, &parent->transform());
    // The declarators are initialised left to right, so the names match the order of the pops.
    eng::Ref<Pebble> oldest(pool.Pop()), middle(pool.Pop()), newest(pool.Pop());
    // Three are owned and two may stay, so one has to go although all are in use.
    pool.SetCapacity(2);
    EXPECT_FALSE(oldest);
    EXPECT_TRUE(middle);
    EXPECT_TRUE(newest);

    eng::Destroy(&middle->gameObject());  // destroyed by someone else while owned
    pool.SetCapacity(0);                  // must end, dropping the dead entry
    EXPECT_EQ(pool.Capacity(), 0);
    EXPECT_FALSE(newest);

    // From capacity 0 the pop creates an object and the push returns it, so the next pop hands out
    // that same one.
    pool.Push(pool.Pop());
    eng::Ref<Pebble> waiting(pool.Pop(false));
    pool.Push(waiting.Get());
    eng::Destroy(&waiting->gameObject());
    Pebble* fresh = pool.Pop();
    ASSERT_NE(fresh, nullptr) << "a destroyed available object is skipped";
    EXPECT_TRUE(eng::Object::IsAlive(fresh));
}

TEST_F(PoolTest, FillingStepwiseCreatesOnePerFrame) {
    auto pool = std::make_unique<ObjectPool<Pebble>>(pebbleTemplate, 0, &parent->transform());
    auto* owner = parent->AddComponent<Pebble>();
    // The routine runs to its first pause inside StartRoutine, so the capacity reads 1 before any
    // frame.
    owner->StartRoutine(pool->DoCreateObject(3));
    EXPECT_EQ(pool->Capacity(), 1) << "the first one at once";
    engine.Frame(0.02f);
    EXPECT_EQ(pool->Capacity(), 2);
    engine.Frame(0.02f);
    // The second frame already brings the count to 3; this third one shows that the routine then
    // stops.
    engine.Frame(0.02f);
    EXPECT_EQ(pool->Capacity(), 3);
    EXPECT_EQ(pool->InactiveCount(), 3);
}

}  // namespace
