#pragma once
// The shipped game as the binary builds it (GameRun), headless: the game's types and hooks, the designer data
// under assets/, an in-memory save and a 540 x 960 screen. Scenario tests derive from this and drive the
// run with the same events a person makes. What the game logs is kept in `logged`. A test that needs
// designer data of its own passes the folder that holds it (a copy of the shipped data, changed).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../app/GameRun.h"
#include "../../app/GameTypes.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/UIInput.h"
#include "support/TestEvents.h"

namespace test_support {

class ScenarioTest : public ::testing::Test {
protected:
    explicit ScenarioTest(std::uint64_t seed = 1, std::filesystem::path assets = BRAWL_SOURCE_ASSETS)
        : run(RunOptions(seed, std::move(assets))) {
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    ~ScenarioTest() override {
        eng::Debug::SetSink({});
        eng::Debug::SetEchoToStderr(true);
    }

    void Send(const eng::InputEvent& e) { runtime.Feed(e); }
    // A finger down and up at one spot (the screen's centre by default) within one frame.
    void Tap(glm::vec2 at = {270.0f, 480.0f}) {
        for (const eng::InputEvent& e : eng::testinput::Tap(at.x, at.y)) Send(e);
    }
    // A key pressed and let go within one frame.
    void Press(eng::Key key) {
        for (const eng::InputEvent& e : eng::testinput::KeyPress(key)) Send(e);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Runs frames until `done` holds (true) or `limit` frames have passed (false).
    template <class F>
    bool FramesUntil(F&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Frame(0.02f);
        }
        return done();
    }
    // Loads "Main" on this level, replaying it instead of going to the map at the end.
    eng::Scene* PlayLevel(int level) {
        auto data = std::make_shared<brawl::MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = false;
        brawl::CrossScene::Instance().CurrentData = data;
        return engine.LoadScene("Main");
    }
    // How many lines logged so far hold `text`.
    int LoggedTimes(std::string_view text) const {
        int n = 0;
        for (const std::string& line : logged) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Logged(std::string_view text) const { return LoggedTimes(text) > 0; }

    const glm::vec2 screen{540.0f, 960.0f};
    std::vector<std::string> logged;
    brawl::GameRun run;  // the run as the app builds it, without its services (tests script ads)
    eng::Runtime& runtime = run.runtime();
    eng::Engine& engine = runtime.engine();
    eng::InputSystem& input = *runtime.input();
    eng::UIInput& ui = *runtime.uiInput();

private:
    static brawl::GameRun::Options RunOptions(std::uint64_t seed, std::filesystem::path assets) {
        brawl::GameRun::Options o;
        o.runtime = eng::Runtime::Options::Headless();
        o.runtime.assets = std::move(assets);
        o.runtime.store = eng::SqliteKeyValueStore::OpenInMemory("scenario");
        o.runtime.screenSize = glm::vec2(540.0f, 960.0f);
        o.runtime.seed = seed;
        o.services = false;
        return o;
    }
};

}  // namespace test_support
