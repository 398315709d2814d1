#pragma once
// Tuning of the map scene, the power meter, the rate-us prompt and the shop; each record is declared
// with the code that reads it.

#include "core/SingletonAsset.h"
#include "hud/ScoreUISettings.h"
#include "map/BoatSettings.h"
#include "map/MenuCharacterSettings.h"
#include "popups/RateUsSettings.h"
#include "powermeter/PowerMeterSettings.h"
#include "shop/SkinsPopupSettings.h"

namespace brawl {

class MenuSettings : public SingletonAsset<MenuSettings> {
public:
    static constexpr const char* AssetName = "MenuSettings";
    ::brawl::ScoreUISettings PowerMeterScoreCounterSettings;  // coin counter inside the power meter
    ::brawl::PowerMeterSettings PowerMeterSettings;           // the strength tester
    ::brawl::BoatSettings BoatSettings;                       // the boat between two islands
    ::brawl::MenuCharacterSettings MenuCharacterSettings;     // the hero walking on the map
    ::brawl::RateUsSettings RateUsSettings;                   // the map's rating prompt
    ::brawl::SkinsPopupSettings SkinsPopupSettings;           // the shop's roulette

    static void DeclareFields(eng::Fields<MenuSettings>& f) {
        f.Add("PowerMeterScoreCounterSettings", &MenuSettings::PowerMeterScoreCounterSettings)
            .Add("PowerMeterSettings", &MenuSettings::PowerMeterSettings)
            .Add("BoatSettings", &MenuSettings::BoatSettings)
            .Add("MenuCharacterSettings", &MenuSettings::MenuCharacterSettings)
            .Add("RateUsSettings", &MenuSettings::RateUsSettings)
            .Add("SkinsPopupSettings", &MenuSettings::SkinsPopupSettings);
    }
};

}  // namespace brawl
