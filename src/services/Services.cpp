/*
 * Makes the ads and analytics component types and checks known by name, then installs both
 * services for a run and takes them out at its end. The services live in process-wide current
 * slots, so gameplay code reaches whichever instance StartServices put there last.
 */
#include "services/Services.h"

#include <memory>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/InstallAttribution.h"
#include "platform/analytics/LocalEventLog.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/base/Log.h"
#include "services/Ads.h"
#include "services/AdsSettings.h"
#include "services/LvlEvents.h"
#include "services/SDKObject.h"

namespace brawl {

void RegisterServicesTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<Ads>("Ads");
    eng::ComponentRegistry::Register<SDKObject>("SDKObject");
    eng::ComponentRegistry::Register<LvlEvents>("LvlEvents");
    eng::ComponentRegistry::Register<eng::InstallAttribution>("InstallAttribution");
    AdsSettings::RegisterAssetKind();
    eng::AssetDatabase::RegisterFolderCheck("ads", &eng::LocalAdNetworkSettings::Check);
}

void StartServices(const std::string& dataFolder, bool dev, std::uint64_t seed) {
    // Without a folder the run goes on: only the event log is left out, and the ad network below
    // is still installed.
    if (!dataFolder.empty()) {
        eng::AnalyticsService::InstallCurrent(std::make_unique<eng::LocalEventLog>(dataFolder));
    } else {
        eng::Debug::LogError("analytics: no data folder; this run's events are not kept");
    }
    // The settings come from the current asset database, so that has to be set up before this
    // call.
    auto network = std::make_unique<eng::LocalAdNetwork>(
        eng::LocalAdNetworkSettings::Load(eng::AssetDatabase::Current()), seed);
    // Set before the move below, after which `network` is empty.
    network->SetDevKeysEnabled(dev);
    eng::AdNetwork::InstallCurrent(std::move(network));
    Ads::DevKeysEnabled = dev;
    Ads::AdsOffAllowed = dev;
}

void StopServices() {
    // The network's screens and clock belong to the engine, which is gone by now; drop it first.
    eng::AdNetwork::InstallCurrent(nullptr);
    // Has to run while the log is still installed, because the next line drops it.
    eng::AnalyticsService::Current().SendBufferedEvents();
    eng::AnalyticsService::InstallCurrent(nullptr);
}

}  // namespace brawl
