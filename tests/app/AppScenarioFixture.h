#pragma once
// The shipped "Main" scene headless for the app's own parts (the bot, the run report): a level loaded
// as `--level N` loads it, frames of 1/50 s, events fed the way the runner feeds them, seed 7.

#include <gtest/gtest.h>

#include "../support/ScenarioTest.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

namespace brawl::testing {

class AppScenarioTest : public test_support::ScenarioTest {
protected:
    AppScenarioTest() : ScenarioTest(7) {}

    // Loads "Main" on level `level` as --level does, and runs a few frames so its flow is up.
    void StartLevel(int level) {
        ASSERT_NE(PlayLevel(level), nullptr);
        Frames(5);
    }
};

}  // namespace brawl::testing
