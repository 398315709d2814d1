/*
 * Makes sv_gravity known to the component registry by name, once however often the call is
 * repeated.
 */
#include "debug/RegisterDebugTypes.h"

#include "debug/sv_gravity.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterDebugTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<sv_gravity>("sv_gravity");
}

}  // namespace brawl
