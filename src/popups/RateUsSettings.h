#pragma once
// MenuSettings.RateUsSettings: when the map may ask for a store rating and where a good one leads.

#include <string>

#include "platform/assets/FieldCodec.h"

namespace brawl {

struct RateUsSettings {
    // MenuSettings.RateUsSettings (read through the settings asset).
    static const RateUsSettings& Get();  // defined in settings/SettingsAccess.cpp

    int MinLevel = 3;      // the map asks once CurrentLevel is at least this
    int ApproveStars = 4;  // the least rating that opens the store page
    std::string AndroidStoreLink;
    std::string IosStoreLink;

    static void DeclareFields(eng::Fields<RateUsSettings>& f) {
        f.Add("MinLevel", &RateUsSettings::MinLevel)
            .Add("ApproveStars", &RateUsSettings::ApproveStars)
            .Add("AndroidStoreLink", &RateUsSettings::AndroidStoreLink)
            .Add("IosStoreLink", &RateUsSettings::IosStoreLink);
    }
};

}  // namespace brawl
