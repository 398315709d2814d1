/*
 * Ties the level object classes to the names that designer data uses for them. The work happens on
 * the first call, and a flag local to the function turns later calls into no-ops.
 */
#include "levelobjects/RegisterLevelObjectTypes.h"

#include "levelobjects/Coin.h"
#include "levelobjects/ColliderNotifier.h"
#include "levelobjects/DestroyableObject.h"
#include "levelobjects/HatPickable.h"
#include "levelobjects/InteractActivator.h"
#include "levelobjects/InteractableObject.h"
#include "levelobjects/ObjectTracker.h"
#include "levelobjects/TransparentBuilding.h"
#include "levelobjects/TransparentBuildingSwitcher.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterLevelObjectTypes() {
    // A plain flag without locking, so calls are expected from one thread.
    static bool done = false;
    if (done) return;
    done = true;
    // The name is a string of its own, independent of the class name: renaming a class leaves
    // existing data readable, while changing the string cuts off data that uses the old one.
    eng::ComponentRegistry::Register<InteractableObject>("InteractableObject");
    eng::ComponentRegistry::Register<InteractActivator>("InteractActivator");
    eng::ComponentRegistry::Register<DestroyableObject>("DestroyableObject");
    eng::ComponentRegistry::Register<ColliderNotifier>("ColliderNotifier");
    eng::ComponentRegistry::Register<ObjectTracker>("ObjectTracker");
    eng::ComponentRegistry::Register<TransparentBuilding>("TransparentBuilding");
    eng::ComponentRegistry::Register<TransparentBuildingSwitcher>("TransparentBuildingSwitcher");
    // The pickables: only the concrete kinds (a bare pickable does nothing when taken).
    eng::ComponentRegistry::Register<Coin>("Coin");
    eng::ComponentRegistry::Register<HatPickable>("HatPickable");
}

}  // namespace brawl
