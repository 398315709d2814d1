#include "shop/RegisterShopTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"

namespace brawl {

void RegisterShopTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace brawl
