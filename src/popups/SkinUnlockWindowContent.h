#pragma once
// What the skin unlock window is shown with: the set won and what keeping it does.

#include <functional>

#include "popups/PopupContentBase.h"
#include "skins/SkinsData.h"

namespace brawl {

// Content of the skin unlock window.
class SkinUnlockWindowContent : public PopupContentBase {
public:
    SkinsData::SkinData Skin;
    // Grants the set; runs the moment the ad's reward is in, before the celebration, so a game closed
    // during it keeps what the ad paid for.
    std::function<void()> KeepCallback;
    // Puts the kept set on (saves it as worn); runs when the celebration is over. May be empty.
    std::function<void()> WearCallback;
};

}  // namespace brawl
