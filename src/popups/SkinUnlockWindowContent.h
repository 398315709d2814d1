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
    std::function<void()> KeepCallback;
};

}  // namespace brawl
