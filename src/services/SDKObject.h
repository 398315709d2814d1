#pragma once
// The carrier object of the ad wrapper: the one live SDKObject keeps its object (with Ads and the
// install attribution under it) across scene changes; a second one, from loading its scene again, is
// removed by the singleton rule and takes its whole object with it.

#include "core/ComponentSingleton.h"

namespace brawl {

class SDKObject : public ComponentSingleton<SDKObject> {
public:
    void OnDestroy() override;
    static void DeclareFields(eng::Fields<SDKObject>& f) { DeclareSingletonFields(f); }
};

}  // namespace brawl
