#include "GameRun.h"

#include "GameTypes.h"
#include "gameplay/GameRoot.h"
#include "platform/base/Random.h"
#include "platform/input/InputSystem.h"
#include "services/Services.h"

namespace brawl {

eng::Runtime::Options GameRun::Registered(eng::Runtime::Options options) {
    RegisterGameTypes();
    return options;
}

GameRun::GameRun(Options options)
    : runtime_(Registered(std::move(options.runtime))), services_(options.services) {
    InstallGameHooks();
    // Developer keys and the designer's debug level exist only in developer runs.
    GameRoot::DevKeysEnabled = runtime_.Developer();
    GameRoot::DebugSettingsApply = runtime_.Developer();
    GameRoot::DevInput = runtime_.input() != nullptr ? &runtime_.input()->State() : nullptr;
    if (services_) StartServices(options.dataFolder, runtime_.Developer(), eng::Random::CurrentSeed());
}

GameRun::~GameRun() {
    if (services_) StopServices();
}

}  // namespace brawl
