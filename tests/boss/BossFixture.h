#pragma once
// The shipped "Main" scene, headless, on a fresh in-memory save: one level built and started by a tap,
// with its real boss, bar, hero and arena.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../app/GameTypes.h"
#include "boss/Boss.h"
#include "gameplay/FlowSeams.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"

namespace brawl::test {

class BossSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        InstallFlowHooks();
        // The revive popup is another part of the game: here the test answers the offer itself.
        FlowSeams::showRevivePopup = [this](FlowSeams::Callback revive, FlowSeams::Callback cancel) {
            takeRevive = std::move(revive);
            refuseRevive = std::move(cancel);
        };
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { logged.emplace_back(line); });
        db = std::make_unique<eng::AssetDatabase>(BRAWL_SOURCE_ASSETS);
        eng::AssetDatabase::SetCurrent(db.get());
        previousStore = eng::KeyValueStore::InstallCurrent(eng::SqliteKeyValueStore::OpenInMemory("boss"));
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        engine.AddSystem(ui);
        engine.AddSystem(input);
        engine.SetHeadless(true);
        eng::SceneFiles::Connect(engine, *db);
        eng::Canvas::SetScreenSize(screen);
        input.MutableState().SetScreenSize(screen);
    }
    void TearDown() override {
        FlowSeams::showRevivePopup = nullptr;
        eng::Debug::SetSink({});
        eng::KeyValueStore::InstallCurrent(std::move(previousStore));
        eng::AssetDatabase::SetCurrent(nullptr);
        eng::Debug::SetEchoToStderr(true);
    }

    // Builds the level and taps to start; the boss is then in Idle.
    void StartLevel(int level) {
        auto data = std::make_shared<MainSceneData>();
        data->CurrentLevel = level;
        data->LoopLevel = true;
        CrossScene::Instance().CurrentData = data;
        ASSERT_NE(engine.LoadScene("Main"), nullptr);
        Frames(5);
        ASSERT_EQ(Root().CurrentState(), GameRoot::States::LevelStart);
        Tap();
        Frames(1);
        ASSERT_EQ(Root().CurrentState(), GameRoot::States::Game);
        ASSERT_NE(TheBoss(), nullptr);
        ASSERT_EQ(TheBoss()->CurrentState(), Boss::BossState::Idle);
    }
    void Tap() {
        eng::InputEvent down;
        down.type = eng::InputEvent::Type::PointerDown;
        down.x = 270;
        down.y = 480;
        eng::InputEvent up = down;
        up.type = eng::InputEvent::Type::PointerUp;
        for (const auto& e : {down, up}) {
            ui.Feed(e);
            input.Queue(e);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Runs frames until the predicate holds (true) or `limit` frames pass (false).
    template <class F>
    bool FramesUntil(F&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Frame(0.02f);
        }
        return done();
    }

    bool Logged(std::string_view text) const {
        for (const std::string& line : logged) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    static GameRoot& Root() { return GameRoot::Instance(); }
    static Boss* TheBoss() { return dynamic_cast<Boss*>(Root().Boss()); }

    std::vector<std::string> logged;
    FlowSeams::Callback takeRevive, refuseRevive;
    const glm::vec2 screen{540.0f, 960.0f};
    std::unique_ptr<eng::AssetDatabase> db;
    std::unique_ptr<eng::KeyValueStore> previousStore;
    eng::Runtime runtime;
    eng::InputSystem& input = *runtime.input();
    eng::UIInput& ui = *runtime.uiInput();
    eng::Engine& engine = runtime.engine();
};

}  // namespace brawl::test
