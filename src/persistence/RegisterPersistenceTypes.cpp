/*
 * Ties four component types to their names in the component registry.
 */
#include "persistence/RegisterPersistenceTypes.h"

#include "persistence/BootSpinner.h"
#include "persistence/Loading.h"
#include "persistence/SceneLoading.h"
#include "persistence/sceneLoader.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterPersistenceTypes() {
    // Lasts as long as the process, so a second call returns before it reaches the registry and
    // each name is registered here once.
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<Loading>("Loading");
    eng::ComponentRegistry::Register<BootSpinner>("BootSpinner");
    eng::ComponentRegistry::Register<sceneLoader>("sceneLoader");
    eng::ComponentRegistry::Register<SceneLoading>("SceneLoading");
}

}  // namespace brawl
