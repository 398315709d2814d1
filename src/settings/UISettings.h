#pragma once
// Tuning of the user interface: result window, loading screen, bars, popups and announcements; each
// record is declared with the code that reads it.

#include "core/SingletonAsset.h"
#include "persistence/SceneLoadingSettings.h"

namespace brawl {

class UISettings : public SingletonAsset<UISettings> {
public:
    static constexpr const char* AssetName = "UISettings";
    ::brawl::SceneLoadingSettings SceneLoadingSettings;  // loading screen

    static void DeclareFields(eng::Fields<UISettings>& f) {
        f.Add("SceneLoadingSettings", &UISettings::SceneLoadingSettings);
    }
};

}  // namespace brawl
