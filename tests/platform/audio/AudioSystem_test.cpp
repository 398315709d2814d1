// The mixer through SDL's disk driver (the output written to a file instead of a sound card): an effect
// is heard, a muted or frozen world is silent, and a busy mixer gives the oldest voice away. Headless runs
// never open a device; these tests ask for the disk driver themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "support/RuntimeFixture.h"

namespace {

// A mono 16-bit WAV of a loud tone.
std::string ToneWav(float seconds) {
    const int rate = 22050;
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::string data;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int16_t>(std::sin(2.0 * 3.14159265 * 440.0 * i / rate) * 20000.0);
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

class AudioSystemTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        eng::Debug::SetEchoToStderr(false);
        Write("audio/beep.wav", ToneWav(0.3f));
        out = root / "out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.string().c_str(), 1);
        audio = runtime.audio();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(audio->Open()) << "SDL's disk driver opens everywhere";
    }
    void TearDown() override {
        if (audio != nullptr) audio->Close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Lets the driver write `seconds` of output (it writes at the pace of real time).
    static void Listen(float seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000.0f)));
    }
    // The loudest sample written so far.
    int Peak() const {
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t v = 0;
            std::memcpy(&v, &bytes[i], 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        return peak;
    }
    void Frame(float timeScale) {
        eng::FrameTime t;
        t.timeScale = timeScale;
        audio->OnFrame(t);
    }

    std::filesystem::path out;
    eng::AudioSystem* audio = nullptr;
};

TEST_F(AudioSystemTest, AnEffectIsHeard) {
    audio->PlayEffect("audio/beep", 1.0f);
    Listen(0.4f);
    audio->Close();
    EXPECT_EQ(audio->EffectsStarted(), 1);
    EXPECT_GT(Peak(), 5000);
}

TEST_F(AudioSystemTest, MutedOrFrozenIsSilence) {
    struct Case {
        const char* what;
        bool muted;
        float timeScale;
        bool paused;
    };
    const Case cases[] = {
        {"effects muted", true, 1.0f, false},
        {"the world frozen", false, 0.0f, false},
        {"the mixer paused (an ad)", false, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->SetEffectsMuted(c.muted);
        audio->SetPaused(c.paused);
        Frame(c.timeScale);
        audio->PlayEffect("audio/beep", 1.0f);
        Listen(0.3f);
        EXPECT_EQ(audio->EffectsStarted(), 0);
        audio->SetEffectsMuted(false);
        audio->SetPaused(false);
        Frame(1.0f);
    }
    audio->Close();
    EXPECT_EQ(Peak(), 0);
}

TEST_F(AudioSystemTest, MusicLoopsOnUnderAMuteAndIsHeardWhenItLifts) {
    audio->SetMusicMuted(true);
    audio->PlayMusic("audio/beep", 1.0f, 0.0f);
    audio->PlayMusic("audio/beep", 1.0f, 0.0f);  // the same music goes on
    EXPECT_EQ(audio->CurrentMusic(), "audio/beep");
    Listen(0.4f);
    EXPECT_EQ(Peak(), 0) << "muted";
    audio->SetMusicMuted(false);
    Listen(0.5f);  // past the tone's own 0.3 s: it loops
    audio->Close();
    EXPECT_GT(Peak(), 5000);
}

TEST_F(AudioSystemTest, ABusyMixerGivesTheOldestVoiceAway) {
    for (int i = 0; i < eng::AudioSystem::kEffectVoices + 3; ++i) audio->PlayEffect("audio/beep", 0.2f);
    EXPECT_EQ(audio->EffectsStarted(), eng::AudioSystem::kEffectVoices + 3);
    audio->PlayEffect("audio/missing", 1.0f);
    EXPECT_EQ(audio->EffectsRequested(), eng::AudioSystem::kEffectVoices + 4);
    EXPECT_EQ(audio->EffectsStarted(), eng::AudioSystem::kEffectVoices + 3) << "a missing file stays silent";
}

}  // namespace
