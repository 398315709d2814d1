#pragma once
// The shipped game as the binary builds it, headless: the game's types and flow hooks, the designer data
// under assets/, an in-memory save and a 540 x 960 screen. Scenario tests derive from this and drive the
// run with the same events a person makes.

#include <gtest/gtest.h>

#include "../../app/GameTypes.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace test_support {

class ScenarioTest : public ::testing::Test {
protected:
    ScenarioTest() : runtime(RunOptions()) {
        brawl::InstallFlowHooks();
        brawl::GameRoot::DevInput = &runtime.input()->State();
        eng::Debug::SetEchoToStderr(false);
    }
    ~ScenarioTest() override { eng::Debug::SetEchoToStderr(true); }

    void Send(const eng::InputEvent& e) { runtime.Feed(e); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Loads "Main" on this level, replaying it instead of going to the map at the end.
    eng::Scene* PlayLevel(int level) {
        auto data = std::make_shared<brawl::MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = false;
        brawl::CrossScene::Instance().CurrentData = data;
        return engine.LoadScene("Main");
    }

    const glm::vec2 screen{540.0f, 960.0f};
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();

private:
    static eng::Runtime::Options RunOptions() {
        brawl::RegisterGameTypes();  // before any designer data is read
        eng::Runtime::Options o = eng::Runtime::Options::Headless();
        o.assets = BRAWL_SOURCE_ASSETS;
        o.store = eng::SqliteKeyValueStore::OpenInMemory("scenario");
        o.screenSize = glm::vec2(540.0f, 960.0f);
        return o;
    }
};

}  // namespace test_support
