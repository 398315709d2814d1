/*
 * Fixes the order in which a run is built and torn down. The types are registered inside
 * runtime_'s own initialiser, as the constructor body would be too late. The destructor body stops
 * the services while runtime_ still exists, because members are destroyed only after it.
 */
#include "GameRun.h"

#include "GameTypes.h"
#include "persistence/CrossScene.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#include "popups/SettingsPopup.h"
#include "services/Services.h"

namespace brawl {

eng::Runtime::Options GameRun::Registered(eng::Runtime::Options options) {
    RegisterGameTypes();
    return options;
}

GameRun::GameRun(Options options)
    : runtime_(Registered(std::move(options.runtime))), services_(options.services) {
    InstallGameHooks();
    SettingsPopup::ApplySaved();
    if (services_) StartServices(options.dataFolder, runtime_.Developer(), eng::Random::CurrentSeed());
}

GameRun::~GameRun() {
    if (services_) StopServices();
}

bool GameRun::StartLevel(eng::Engine& engine, int level) {
    auto data = std::make_shared<MainSceneData>();
    data->CurrentLevel = level;
    data->ExitToMenuOnTheEnd = false;
    // Set before the load so the data is in place when the scene starts; a failed load does not
    // clear it here.
    CrossScene::Instance().CurrentData = data;
    return engine.LoadScene("Main") != nullptr;
}

}  // namespace brawl
