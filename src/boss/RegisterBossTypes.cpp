/*
 * Registers the fight's component types once per process, each under the string that data uses to
 * name it. The scenery types go in along with them, so a caller needs only this one call.
 */
#include "boss/RegisterBossTypes.h"

#include "boss/Boss.h"
#include "boss/BossStates.h"
#include "boss/Bullet.h"
#include "boss/GorillaMove.h"
#include "boss/HpBar.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterBossTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call would return at once.
    done = true;
    // Bullets are built from scenery parts.
    RegisterLevelObjectTypes();
    eng::ComponentRegistry::Register<Boss>("Boss");
    // The string, not the C++ name, is the key: changing it breaks data that still uses the old
    // one.
    eng::ComponentRegistry::Register<BossStates::Idle>("BossStates.Idle");
    eng::ComponentRegistry::Register<BossStates::Move>("BossStates.Move");
    eng::ComponentRegistry::Register<GorillaMove>("GorillaMove");
    eng::ComponentRegistry::Register<BossStates::Charge>("BossStates.Charge");
    eng::ComponentRegistry::Register<BossStates::Attack>("BossStates.Attack");
    eng::ComponentRegistry::Register<BossStates::Hit>("BossStates.Hit");
    eng::ComponentRegistry::Register<BossStates::Death>("BossStates.Death");
    eng::ComponentRegistry::Register<Bullet>("Bullet");
    eng::ComponentRegistry::Register<HpBar>("HpBar");
}

}  // namespace brawl
