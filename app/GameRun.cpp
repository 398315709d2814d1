#include "GameRun.h"

#include "GameTypes.h"
#include "platform/base/Random.h"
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

}  // namespace brawl
