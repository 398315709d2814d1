#pragma once
// Start-up and shutdown of the ads and analytics services. (The gameplay flow reaches them through its
// hooks, which the app installs: the services sit below the flow and do not know it.)

#include <cstdint>
#include <string>

namespace brawl {

// The services' component types and settings asset (designer data names them).
void RegisterServicesTypes();

// Installs this run's event log (events.jsonl in `dataFolder`; none when it is empty) and the local ad
// network with its designer settings; `dev` enables the ads' developer keys and the ads-off switch.
void StartServices(const std::string& dataFolder, bool dev, std::uint64_t seed);
// Writes the buffered events and uninstalls both services.
void StopServices();

}  // namespace brawl
