#pragma once

namespace brawl {

// Registers the power meter's components and the button calls its scene binds. Idempotent.
void RegisterPowerMeterTypes();

}  // namespace brawl
