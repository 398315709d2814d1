#pragma once
// What the shop asks of the map scene it opens on. The shop's folder lies below the maps' (the island
// map ZaborRoot, and a checkpoint map alike), so each map controller derives from this.

#include "platform/scene/Component.h"

namespace brawl {

// The map as the shop sees it.
class ISkinsMap : public eng::Component {
public:
    // Set when a rewarded ad was just watched on the map: the shop then skips its closing interstitial.
    bool WasRV = false;

    // The shop has opened: a map that counts down to its idle interstitial may stop counting.
    virtual void StopAdsDelay() = 0;
    // The map's hero puts on the saved hat and set again (after every change in the shop).
    virtual void ImplementHeroSet() = 0;
};

}  // namespace brawl
