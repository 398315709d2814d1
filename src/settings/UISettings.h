#pragma once
// Tuning of the user interface: result window, loading screen, bars, popups and announcements; each
// record is declared with the code that reads it.

#include "core/SingletonAsset.h"
#include "persistence/SceneLoadingSettings.h"
#include "popups/PopupSettings.h"

namespace brawl {

class UISettings : public SingletonAsset<UISettings> {
public:
    static constexpr const char* AssetName = "UISettings";
    ::brawl::SceneLoadingSettings SceneLoadingSettings;  // loading screen
    ::brawl::WinScreenSettings WinScreenSettings;        // the win screen's count-up
    ::brawl::PopupBgSettings PopupBgSettings;            // window backdrops
    ::brawl::ButtonAppearSettings ButtonAppearSettings;  // buttons popping in

    static void DeclareFields(eng::Fields<UISettings>& f) {
        f.Add("SceneLoadingSettings", &UISettings::SceneLoadingSettings)
            .Add("WinScreenSettings", &UISettings::WinScreenSettings)
            .Add("PopupBgSettings", &UISettings::PopupBgSettings)
            .Add("ButtonAppearSettings", &UISettings::ButtonAppearSettings);
    }
};

}  // namespace brawl
