#pragma once
// Start-up and shutdown of the ads and analytics services, and the hooks through which the gameplay flow
// reaches them.

#include <cstdint>
#include <string>

namespace brawl {

// The services' component types and settings asset (designer data names them).
void RegisterServicesTypes();
// Connects the gameplay flow's consent wait and level events to Ads and LvlEvents.
void InstallServiceHooks();

// Installs this run's event log (events.jsonl in `dataFolder`; none when it is empty) and the local ad
// network with its designer settings; `dev` enables the ads' developer keys and the ads-off switch.
void StartServices(const std::string& dataFolder, bool dev, std::uint64_t seed);
// Writes the buffered events and uninstalls both services.
void StopServices();

}  // namespace brawl
