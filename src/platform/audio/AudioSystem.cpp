/*
 * Plays effects and looping music as SDL_mixer chunks on ten fixed channels. PlayEffect and
 * PlayMusic both fetch their chunk through Load, which caches it by name until Close. The mute,
 * pause and freeze flags are kept whether or not the device is open, while the mixer is touched
 * only between a successful Open and Close. SetPaused and OnFrame each own one flag and leave it
 * to ApplyPause to combine them.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/RunContext.h"

namespace eng {

namespace {
// Channels 0 and 1 carry the music (one fading out while the other fades in); effects take the rest.
constexpr int kMusicChannels = 2;
constexpr int kEffectGroup = 1;

// The clamp also keeps a negative volume from reaching Mix_Volume, which takes -1 as a query and
// changes nothing. 0.5 gives 64 of 128.
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

int Milliseconds(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * 1000.0f)));
}
}  // namespace

// Owns one loaded chunk. A null chunk records a load that failed, and callers then play nothing.
struct AudioSystem::Sound {
    Mix_Chunk* chunk = nullptr;
    ~Sound() {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
};

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    // Must run before the members are destroyed: sounds_ would otherwise free its chunks after the
    // mixer had closed.
    Close();
}

AudioSystem* AudioSystem::Current() {
    return RunContext::Get(&RunContext::Systems::audio);
}

bool AudioSystem::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silent");
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::Log(std::string("audio: the mixer did not open (") + Mix_GetError() +
                   "); the game plays silent");
        // Close does nothing while open_ is false, so the subsystem started above is released
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kMusicChannels + kEffectVoices);
    Mix_ReserveChannels(kMusicChannels);
    // With 8 voices the group spans channels 2 to 9, so the search for a free or oldest voice can
    // never take a music channel.
    Mix_GroupChannels(kMusicChannels, kMusicChannels + kEffectVoices - 1, kEffectGroup);
    // Headroom: music under a few effects at once stays clear of clipping.
    Mix_MasterVolume(MIX_MAX_VOLUME * 3 / 5);
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Debug::Log(std::string("audio: open on ") + (driver != nullptr ? driver : "?") + ", " +
               std::to_string(kEffectVoices) + " effect voices");
    // ApplyPause returns early until open_ is true, so the flag is set first.
    ApplyPause();
    return true;
}

void AudioSystem::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    sounds_.clear();  // chunks are freed while the mixer is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    // Otherwise PlayMusic would take the same name after a reopen for a loop still playing, and
    // start nothing.
    music_.clear();
}

AudioSystem::Sound* AudioSystem::Load(std::string_view assetPath) {
    const std::string key(assetPath);
    // Keyed by the name as given: "audio/coin" and "audio/coin.wav" are separate entries, even
    // when both lead to one file.
    if (auto known = sounds_.find(key); known != sounds_.end()) return known->second.get();
    auto sound = std::make_unique<Sound>();
    AssetDatabase* assets = AssetDatabase::Current();
    if (assets == nullptr) {
        Debug::LogError("audio: no assets folder to read " + key + " from");
    } else {
        // A name without its extension finds the WAV or the OGG file of that name.
        bool found = false;
        // The exact name is tried first, then WAV, then OGG; the first file that exists ends the
        // search, even if it cannot be read.
        for (const char* ext : {"", ".wav", ".ogg"}) {
            const std::filesystem::path path = assets->Resolve(key + ext);
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) continue;
            found = true;
            sound->chunk = Mix_LoadWAV(path.string().c_str());
            if (sound->chunk == nullptr)
                Debug::LogError("audio: " + key + ext + " cannot be read: " + Mix_GetError());
            break;
        }
        if (!found) Debug::LogError("audio: no sound file " + key + " (.wav or .ogg); it stays silent");
    }
    // Kept even when empty, so a missing file is reported once.
    return sounds_.emplace(key, std::move(sound)).first->second.get();
}

void AudioSystem::PlayEffect(std::string_view assetPath, float volume) {
    // Counted before any check, so muted or held effects still show as requested; started_ grows
    // only once a channel accepts the chunk.
    ++requested_;
    ++requestedByName_[std::string(assetPath)];
    if (!open_ || effectsMuted_ || paused_ || frozen_) return;
    Sound* sound = Load(assetPath);
    if (sound == nullptr || sound->chunk == nullptr) return;
    int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) {
        // Every voice is busy: the oldest effect gives way.
        channel = Mix_GroupOldest(kEffectGroup);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    if (channel < 0) return;
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, sound->chunk, 0) >= 0) ++started_;
}

void AudioSystem::PlayMusic(std::string_view assetPath, float volume, float fadeSeconds) {
    if (music_ == assetPath) return;
    music_ = std::string(assetPath);
    musicVolume_ = volume;
    if (!open_) return;
    Mix_FadeOutChannel(musicChannel_, Milliseconds(fadeSeconds));
    // The two channels swap roles: if 0 was playing, it fades out while the new loop fades in on
    // 1.
    musicChannel_ = 1 - musicChannel_;
    Sound* sound = Load(assetPath);
    if (sound == nullptr || sound->chunk == nullptr) return;
    // Set before the fade-in, which climbs from silence to the channel's current volume.
    Mix_Volume(musicChannel_, musicMuted_ ? 0 : ToMixVolume(volume));
    Mix_FadeInChannel(musicChannel_, sound->chunk, -1, Milliseconds(fadeSeconds));
    // Starting a channel clears its paused state, so a loop begun during a pause has to be held
    // again.
    ApplyPause();
}

void AudioSystem::StopMusic(float fadeSeconds) {
    music_.clear();
    if (!open_) return;
    // Both channels, because an earlier cross-fade may still be sounding on the other one.
    for (int c = 0; c < kMusicChannels; ++c) Mix_FadeOutChannel(c, Milliseconds(fadeSeconds));
}

void AudioSystem::SetEffectsMuted(bool muted) {
    effectsMuted_ = muted;
    if (open_ && muted) Mix_HaltGroup(kEffectGroup);
}

void AudioSystem::SetMusicMuted(bool muted) {
    musicMuted_ = muted;
    if (!open_) return;
    // The loop keeps its place under the mute, so switching back resumes it where it is.
    Mix_Volume(musicChannel_, muted ? 0 : ToMixVolume(musicVolume_));
    Mix_Volume(1 - musicChannel_, 0);
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    ApplyPause();
}

void AudioSystem::ApplyPause() {
    if (!open_) return;
    for (int c = 0; c < kMusicChannels + kEffectVoices; ++c) {
        const bool music = c < kMusicChannels;
        // Worked out afresh from both flags, so releasing one does not undo the other: when a
        // pause ends at time scale 0, channels 0 and 1 resume and 2 to 9 stay held.
        if (paused_ || (!music && frozen_)) {
            Mix_Pause(c);
        } else {
            Mix_Resume(c);
        }
    }
}

void AudioSystem::OnFrame(const FrameTime& time) {
    const bool frozen = time.timeScale <= 0.0f;
    // The channels are touched only when the frozen state changes, not on every frame.
    if (frozen == frozen_) return;
    frozen_ = frozen;
    ApplyPause();
}

}  // namespace eng
