/*
 * Turns the active scene's name into a music file for the audio system, acting only when that name
 * differs from the last one seen.
 */
#include "SceneMusic.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace brawl {

std::string SceneMusic::For(const std::string& sceneName) {
    if (sceneName == "Main") return "audio/music_fight";
    if (sceneName == "Menu") return "audio/music_map";
    if (sceneName == "PowerMeter") return "audio/music_powermeter";
    return "";
}

void SceneMusic::Follow(const eng::Engine& engine) {
    const eng::Scene* scene = engine.ActiveScene();
    // With no active scene the remembered name stays, so Main, then none, then Main again makes no
    // audio call.
    if (scene == nullptr || scene->Name() == scene_) return;
    scene_ = scene->Name();
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (audio == nullptr) return;
    const std::string music = For(scene_);
    if (music.empty()) {
        audio->StopMusic();
    } else {
        audio->PlayMusic(music, 0.55f);
    }
}

}  // namespace brawl
