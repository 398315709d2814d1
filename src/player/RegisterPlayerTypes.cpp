#include "player/RegisterPlayerTypes.h"

#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"
#include "player/RagdollController.h"

namespace brawl {

void RegisterPlayerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The hero and its ragdoll are made of physics components; registering a type twice is harmless.
    eng::RegisterPhysicsTypes();
    eng::ComponentRegistry::Register<Player>("Player");
    eng::ComponentRegistry::Register<RagdollController>("RagdollController");
}

}  // namespace brawl
