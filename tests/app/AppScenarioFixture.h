#pragma once
// The shipped "Main" scene headless for the app's own parts (the bot, the run report): a level loaded
// as `--level N` loads it, frames of 1/50 s, events fed the way the runner feeds them.

#include <gtest/gtest.h>

#include <memory>

#include "../../app/GameTypes.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"

namespace brawl::testing {

class AppScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        InstallFlowHooks();
        eng::Debug::SetEchoToStderr(false);
        eng::Random::Seed(7);
        db = std::make_unique<eng::AssetDatabase>(BRAWL_SOURCE_ASSETS);
        eng::AssetDatabase::SetCurrent(db.get());
        previousStore = eng::KeyValueStore::InstallCurrent(eng::SqliteKeyValueStore::OpenInMemory("app"));
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        engine.AddSystem(ui);
        engine.AddSystem(input);
        engine.SetHeadless(true);
        eng::SceneFiles::Connect(engine, *db);
        eng::Canvas::SetScreenSize(screen);
        input.MutableState().SetScreenSize(screen);
        GameRoot::DevInput = &input.State();
    }
    void TearDown() override {
        GameRoot::DevInput = nullptr;
        eng::KeyValueStore::InstallCurrent(std::move(previousStore));
        eng::AssetDatabase::SetCurrent(nullptr);
        eng::Debug::SetEchoToStderr(true);
    }

    // Loads "Main" on level `level` as --level does, and runs a few frames so its flow is up.
    void StartLevel(int level) {
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = false;
        CrossScene::Instance().CurrentData = data;
        ASSERT_NE(engine.LoadScene("Main"), nullptr);
        Frames(5);
    }
    void Send(const eng::InputEvent& e) {
        ui.Feed(e);
        input.Queue(e);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }

    const glm::vec2 screen{540.0f, 960.0f};
    std::unique_ptr<eng::AssetDatabase> db;
    std::unique_ptr<eng::KeyValueStore> previousStore;
    eng::Runtime runtime;
    eng::InputSystem& input = *runtime.input();
    eng::UIInput& ui = *runtime.uiInput();
    eng::Engine& engine = runtime.engine();
};

}  // namespace brawl::testing
