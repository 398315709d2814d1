#pragma once
// Tuning of the user interface: result window, loading screen, bars, popups and announcements; each
// record is declared with the code that reads it.

#include "boss/HpBar.h"
#include "core/SingletonAsset.h"
#include "hud/HitAnnouncerSettings.h"
#include "hud/PlayerHpBarSettings.h"
#include "hud/ScoreUISettings.h"
#include "persistence/SceneLoadingSettings.h"
#include "popups/PopupSettings.h"
#include "weapons/AimAnimation.h"

namespace brawl {

class UISettings : public SingletonAsset<UISettings> {
public:
    static constexpr const char* AssetName = "UISettings";
    ::brawl::SceneLoadingSettings SceneLoadingSettings;  // loading screen
    ::brawl::PlayerHpBarSettings PlayerHpBarSettings;    // the hero's hit-point bar
    ::brawl::ScoreUISettings ScoreUISettings;            // coin counter outside the power meter
    ::brawl::HitAnnouncerSettings HitAnnouncerSettings;  // exclamation over a hit
    HpBar::BossHpBar BossHpInfo;                         // boss bar widths by hit points
    ::brawl::WinScreenSettings WinScreenSettings;        // the win screen's count-up
    ::brawl::PopupBgSettings PopupBgSettings;            // window backdrops
    ::brawl::ButtonAppearSettings ButtonAppearSettings;  // buttons popping in
    ::brawl::AimAnimationSettings AimAnimationSettings;  // the heavy weapons' aim marker

    static void DeclareFields(eng::Fields<UISettings>& f) {
        f.Add("SceneLoadingSettings", &UISettings::SceneLoadingSettings)
            .Add("PlayerHpBarSettings", &UISettings::PlayerHpBarSettings)
            .Add("ScoreUISettings", &UISettings::ScoreUISettings)
            .Add("HitAnnouncerSettings", &UISettings::HitAnnouncerSettings)
            .Add("BossHpInfo", &UISettings::BossHpInfo)
            .Add("WinScreenSettings", &UISettings::WinScreenSettings)
            .Add("PopupBgSettings", &UISettings::PopupBgSettings)
            .Add("ButtonAppearSettings", &UISettings::ButtonAppearSettings)
            .Add("AimAnimationSettings", &UISettings::AimAnimationSettings);
    }
};

}  // namespace brawl
