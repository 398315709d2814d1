#pragma once
// The designer's ad settings: unit ids per platform, interstitial pacing, the ad network's account key
// and the privacy-policy address shown by the consent dialog.

#include <string>

#include "core/SingletonAsset.h"

namespace brawl {

class AdsSettings : public SingletonAsset<AdsSettings> {
public:
    static constexpr const char* AssetName = "AdsSettings";

    std::string AndroidInterstitialID;  // interstitial unit on Android (and desktop)
    std::string AndroidRewardID;        // rewarded unit on Android (and desktop)
    std::string IosInterstitialID;      // interstitial unit on iOS
    std::string IosRewardID;            // rewarded unit on iOS
    int TimeBetweenInterstitial = 0;    // seconds of game time between interstitials, default 0
    int MinLevelForInterstitial = 0;    // least saved CurrentLevel with interstitials, default 0
    // The ad network's account key. A secret: it goes to the network and nowhere else (no log line, no
    // event). Default "".
    std::string SdkKey;
    std::string PrivacyPolicyUrl;  // shown as both the terms-of-service and privacy-policy address

    // The iOS ids on an iPhone build, otherwise the Android ones.
    const std::string& InterstitialID() const;
    const std::string& RewardID() const;
    static bool IsIPhonePlayer();

    static void DeclareFields(eng::Fields<AdsSettings>& f) {
        f.Add("AndroidInterstitialID", &AdsSettings::AndroidInterstitialID)
            .Add("AndroidRewardID", &AdsSettings::AndroidRewardID)
            .Add("IosInterstitialID", &AdsSettings::IosInterstitialID)
            .Add("IosRewardID", &AdsSettings::IosRewardID)
            .Add("TimeBetweenInterstitial", &AdsSettings::TimeBetweenInterstitial)
            .Add("MinLevelForInterstitial", &AdsSettings::MinLevelForInterstitial)
            .Add("SdkKey", &AdsSettings::SdkKey)
            .Add("PrivacyPolicyUrl", &AdsSettings::PrivacyPolicyUrl);
    }
};

}  // namespace brawl
