#pragma once
// Tuning of the user interface: result window, loading screen, bars, popups and announcements; each
// record is declared with the code that reads it.

#include "core/SingletonAsset.h"

namespace brawl {

class UISettings : public SingletonAsset<UISettings> {
public:
    static constexpr const char* AssetName = "UISettings";
    static void DeclareFields(eng::Fields<UISettings>&) {}
};

}  // namespace brawl
