#pragma once
// The boot scene's component: sends a fresh install straight into the first level and everyone else
// to the map.

#include "platform/scene/GameObject.h"

namespace brawl {

class Loading : public eng::Component {
public:
    void Awake() override;
};

// Developer shortcut bound to a button: plays level 5 with the loading screen.
class sceneLoader : public eng::Component {
public:
    void Do();
};

}  // namespace brawl
