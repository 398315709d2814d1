// The settings switches as a run starts: what the save says is what the sound does, from the first frame.

#include <gtest/gtest.h>

#include "../../app/GameRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {

// Builds a whole headless GameRun for each saved combination and reads the mute flags straight
// after construction. No frame is run in between, so the constructor itself must have applied the
// switches. A switch that was never saved counts as on.
TEST(SettingsAtStart, TheSavedSwitchesAreAppliedWhenARunStarts) {
    struct Case {
        int sound;  // saved, -1 for never saved
        int music;
        bool effectsMuted;
        bool musicMuted;
    };
    const Case cases[] = {
        {-1, -1, false, false},
        {0, 1, true, false},
        {1, 0, false, true},
        {0, 0, true, true},
    };
    eng::Debug::SetEchoToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + " " + std::to_string(c.music));
        auto store = eng::SqliteKeyValueStore::OpenInMemory("settings");
        // A -1 is not written at all, so the first case runs on a store without either key; a
        // written 0 means off and must mute.
        if (c.sound >= 0) store->SetInt("SoundOn", c.sound);
        if (c.music >= 0) store->SetInt("MusicOn", c.music);
        brawl::GameRun::Options o;
        o.runtime = eng::Runtime::Options::Headless();
        o.runtime.assets = BRAWL_SOURCE_ASSETS;
        // The store is filled before this move, since the local pointer is empty afterwards.
        o.runtime.store = std::move(store);
        o.services = false;
        brawl::GameRun run(std::move(o));
        eng::AudioSystem* audio = run.runtime().audio();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->EffectsMuted(), c.effectsMuted);
        EXPECT_EQ(audio->MusicMuted(), c.musicMuted);
    }
    eng::Debug::SetEchoToStderr(true);
}

}  // namespace
