#pragma once
// What the hat keep window is shown with: the hat picked up in the level and what keeping it does.

#include <functional>

#include "popups/PopupContentBase.h"
#include "skins/SkinsData.h"

namespace brawl {

// Content of the hat keep window.
class HatKeepWindowContent : public PopupContentBase {
public:
    SkinsData::SkinData Skin;
    // Grants the hat (and saves it as worn); runs once the ad's reward is in.
    std::function<void()> KeepCallback;
};

}  // namespace brawl
