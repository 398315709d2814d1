#pragma once
// One music loop for each kind of scene: the map, the fight, the bonus stop's strength tester. It changes
// (cross-fading) when the scene that is on screen changes; a fight reloaded for a retry keeps its music.

#include <string>

namespace eng {
class Engine;
}

namespace brawl {

class SceneMusic {
public:
    // The music file of a scene ("audio/music_fight" for "Main"), "" for a scene without music.
    static std::string For(const std::string& sceneName);
    // Follows the active scene (called once a frame).
    void Follow(const eng::Engine& engine);

private:
    std::string scene_;
};

}  // namespace brawl
