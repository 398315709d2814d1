#pragma once
// The hat shop as the map uses it: open it, and ask whether it is on screen.
//
// Seam: SkinsPopup (the shop with its roulette) is not built yet. The real SkinsPopup derives from
// SkinsPopupSeam (or the seam becomes an alias of it). Until then the map's shop button shows nothing and
// the shop counts as never open, so nothing on the map ever waits for it.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace brawl {

// What the map asks of the shop.
class SkinsPopupSeam : public eng::Component {
public:
    // Opens the shop.
    virtual void Show() = 0;
    // The shop's object is on screen; the idle advertisement and the power-meter hand-off wait for it.
    virtual bool IsOpen() const { return gameObject().ActiveInHierarchy(); }
};

// The shop is on screen (false when the scene has none).
inline bool IsShopOpen(const SkinsPopupSeam* shop) {
    return shop != nullptr && shop->IsOpen();
}

}  // namespace brawl
