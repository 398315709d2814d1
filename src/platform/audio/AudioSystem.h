#pragma once
// Sound for the run: one-shot effects on a few voices (the oldest effect gives way when all are busy),
// one music loop that cross-fades into the next, a mute for each, and a pause for the whole mixer (an
// advertisement on screen). Effects follow the time scale: while the world is frozen they hold, and a
// new one is not started. Sounds are WAV or OGG files of the designer data ("audio/coin"), read on first
// use and kept.
//
// Only a windowed run opens the sound device (Open); headless runs and tests never do, unless a test
// asks for SDL's disk driver. Until it is open every call is accepted and nothing sounds.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/EngineSystem.h"

namespace eng {

class AudioSystem final : public EngineSystem {
public:
    static constexpr int kEffectVoices = 8;

    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current run's audio, or null.
    static AudioSystem* Current();

    // Opens the sound device; false (and one log line) when there is none: the run plays silent.
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }

    // Plays an effect once at `volume` (0..1). Silent while muted, paused or frozen.
    void PlayEffect(std::string_view assetPath, float volume = 1.0f);
    // Loops this music, cross-fading from what played over `fadeSeconds`; the same music goes on.
    void PlayMusic(std::string_view assetPath, float volume = 1.0f, float fadeSeconds = 0.6f);
    void StopMusic(float fadeSeconds = 0.3f);
    const std::string& CurrentMusic() const { return music_; }

    void SetEffectsMuted(bool muted);
    void SetMusicMuted(bool muted);
    bool EffectsMuted() const { return effectsMuted_; }
    bool MusicMuted() const { return musicMuted_; }
    // Holds every sound (an advertisement, the pause window) until released.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Effects started so far this run, heard or not (tests and the developer panel count them).
    int EffectsRequested() const { return requested_; }
    // How many times this effect was asked for this run, heard or not.
    int Requested(std::string_view assetPath) const {
        auto found = requestedByName_.find(std::string(assetPath));
        return found != requestedByName_.end() ? found->second : 0;
    }
    int EffectsStarted() const { return started_; }

    void OnFrame(const FrameTime& time) override;

private:
    struct Sound;
    Sound* Load(std::string_view assetPath);
    void ApplyPause();

    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
    bool open_ = false;
    bool effectsMuted_ = false;
    bool musicMuted_ = false;
    bool paused_ = false;
    bool frozen_ = false;
    std::string music_;
    int musicChannel_ = 0;  // of the two music channels, the one playing now
    float musicVolume_ = 1.0f;
    int requested_ = 0;
    std::unordered_map<std::string, int> requestedByName_;
    int started_ = 0;
};

}  // namespace eng
