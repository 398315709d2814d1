/*
 * Registers four cosmetic components under their names, behind a static flag.
 */
#include "skins/RegisterSkinTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "skins/ItemRenderer.h"
#include "skins/SkinController.h"
#include "skins/SkinRenderer.h"
#include "skins/SkinSetController.h"

namespace brawl {

void RegisterSkinTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a later call returns at the check above and no name is
    // registered twice.
    done = true;
    eng::ComponentRegistry::Register<ItemRenderer>("ItemRenderer");
    eng::ComponentRegistry::Register<SkinRenderer>("SkinRenderer");
    eng::ComponentRegistry::Register<SkinController>("SkinController");
    eng::ComponentRegistry::Register<SkinSetController>("SkinSetController");
}

}  // namespace brawl
