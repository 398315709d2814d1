#pragma once
// The boot scene's component: sends a fresh install straight into the first level and everyone else
// to the map.

#include "platform/scene/GameObject.h"

namespace brawl {

class Loading : public eng::Component {
public:
    void Awake() override;
};

}  // namespace brawl
