#pragma once
// Performs every scene change: loads the next scene in the background, optionally covers the screen
// with the loading screen meanwhile, and hands one scene-data object to the new scene. A request made
// while a load runs is dropped.

#include <memory>
#include <string>

#include "persistence/SceneData.h"
#include "platform/base/RunContext.h"

namespace brawl {

class CrossScene {
public:
    // The current run's scene changer.
    static CrossScene& Instance();

    // The data handed to the scene being (or last) loaded; none at start.
    std::shared_ptr<SceneDataBase> CurrentData;
    // True from an accepted request until the new scene is live.
    static inline eng::PerRun<bool, struct IsLoadingNowTag> isLoadingNow;

    // Starts the load and returns at once. With showPepe the loading screen covers the change; when no
    // loading screen exists the scene is loaded without it (logged).
    void LoadScene(const std::string& sceneName, std::shared_ptr<SceneDataBase> data, bool showPepe = true);
};

}  // namespace brawl
