// Pausing a level, headless on the shipped scenes: Escape with no window open stops the fight and holds
// the sound, Escape again (or RESUME) lets it go on; a pause stacked on another hold of the world (the
// tutorial's, a weapon offer's) never restarts it; before the tap there is nothing to pause; on the map
// Escape closes the window on top.

#include <gtest/gtest.h>

#include "../support/ScenarioTest.h"
#include "gameplay/GameRoot.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/time/Time.h"
#include "platform/time/TimeScaleHold.h"
#include "popups/PausePopup.h"
#include "popups/SettingsPopup.h"

namespace {

using namespace brawl;

class PauseTest : public test_support::ScenarioTest {
protected:
    void StartFight() {
        ASSERT_NE(PlayLevel(1), nullptr);
        Frames(5);
        Tap();
        Frames(2);
        ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
    }
    void Escape() {
        Press(eng::Key::Escape);
        Frames(1);
    }
};

TEST_F(PauseTest, EscapePausesTheFightAndHoldsTheSoundUntilItIsResumed) {
    StartFight();
    PausePopup* pause = PausePopup::Find();
    ASSERT_NE(pause, nullptr) << "the level scene has its pause window";
    Escape();
    EXPECT_TRUE(pause->IsShown());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f) << "the fight stands still";
    EXPECT_TRUE(runtime.audio()->Paused());
    const float before = eng::Time::TimeSinceStart();
    Frames(50);
    EXPECT_EQ(eng::Time::TimeSinceStart(), before) << "game time does not run while paused";

    pause->OpenSettings();
    Frames(2);
    SettingsPopup* settings = eng::FindObjectOfType<SettingsPopup>(true);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsShown()) << "SETTINGS opens over the pause";
    Escape();  // closes the settings, the top window
    Frames(30);
    EXPECT_FALSE(settings->IsShown());
    EXPECT_TRUE(pause->IsShown()) << "still paused under it";
    Escape();
    Frames(30);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(runtime.audio()->Paused());
    EXPECT_GT(eng::Time::TimeSinceStart(), before) << "and the fight goes on";
}

TEST_F(PauseTest, APauseStackedOnAnotherHoldNeverRestartsTheWorld) {
    StartFight();
    PausePopup* pause = PausePopup::Find();
    ASSERT_NE(pause, nullptr);
    for (const bool pauseFirst : {true, false}) {
        SCOPED_TRACE(pauseFirst ? "pause, then the other hold" : "the other hold, then pause");
        eng::TimeScaleHold other;
        if (pauseFirst) {
            ASSERT_TRUE(PausePopup::PauseNow());
            other = eng::TimeScaleHold("offer");
        } else {
            other = eng::TimeScaleHold("offer");
            ASSERT_TRUE(PausePopup::PauseNow());
        }
        pause->Resume();
        Frames(30);
        EXPECT_EQ(eng::Time::TimeScale(), 0.0f) << "the other holder still holds the world";
        other.Release();
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    }
}

TEST_F(PauseTest, BeforeTheTapThereIsNoFightToPause) {
    ASSERT_NE(PlayLevel(1), nullptr);
    Frames(5);
    Escape();
    PausePopup* pause = PausePopup::Find();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_FALSE(PausePopup::PauseNow());
}

TEST_F(PauseTest, OnTheMapEscapeClosesTheWindowOnTop) {
    ASSERT_NE(engine.LoadScene("Menu"), nullptr);
    Frames(1);
    ZaborRoot& root = ZaborRoot::Instance();
    for (int i = 0; i < 3000 && root.CurrentState() != ZaborState::Idle; ++i) Frames(1);
    root.menuWindow->ShowSetings();
    Frames(40);
    SettingsPopup* settings = root.menuWindow->settingsPopup.Get();
    ASSERT_TRUE(settings->IsShown());
    Escape();
    Frames(40);
    EXPECT_FALSE(settings->IsShown());
}

}  // namespace
