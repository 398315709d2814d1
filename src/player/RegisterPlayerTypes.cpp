#include "player/RegisterPlayerTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "player/Boost.h"
#include "player/FavorUI.h"
#include "player/Magnet.h"
#include "player/Player.h"
#include "player/PlayerBullet.h"
#include "player/RagdollController.h"
#include "skins/RegisterSkinTypes.h"

namespace brawl {

void RegisterPlayerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The hero and its ragdoll are made of physics components; registering a type twice is harmless.
    eng::RegisterPhysicsTypes();
    eng::ComponentRegistry::Register<Player>("Player");
    eng::ComponentRegistry::Register<RagdollController>("RagdollController");
    eng::ComponentRegistry::Register<PlayerBullet>("PlayerBullet");
    eng::ComponentRegistry::Register<FavorUI>("FavorUI");
    eng::ComponentRegistry::Register<Magnet>("Magnet");
    Boost::RegisterAssetKind();
    // The hero wears cosmetics: its template names the dresser.
    RegisterSkinTypes();
}

}  // namespace brawl
