#pragma once
// Developer shortcut bound to a button: plays level 5 with the loading screen.

#include "platform/scene/GameObject.h"

namespace brawl {

class sceneLoader : public eng::Component {
public:
    void Do();
};

}  // namespace brawl
