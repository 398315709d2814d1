#pragma once
// The shipped "Main" scene, headless, on a fresh in-memory save: one level built and started by a tap,
// with its real boss, bar, hero and arena.

#include <gtest/gtest.h>

#include <memory>

#include "../support/ScenarioTest.h"
#include "boss/Boss.h"
#include "core/FlowHooks.h"
#include "gameplay/GameRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"

namespace brawl::test {

class BossSceneTest : public test_support::ScenarioTest {
protected:
    BossSceneTest() {
        // The revive popup is another part of the game: here the test answers the offer itself.
        FlowHooks::showRevivePopup = [this](FlowHooks::Callback revive, FlowHooks::Callback cancel) {
            takeRevive = std::move(revive);
            refuseRevive = std::move(cancel);
        };
    }
    ~BossSceneTest() override { FlowHooks::showRevivePopup = nullptr; }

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

    static GameRoot& Root() { return GameRoot::Instance(); }
    static Boss* TheBoss() { return dynamic_cast<Boss*>(Root().Boss()); }

    FlowHooks::Callback takeRevive, refuseRevive;
};

}  // namespace brawl::test
