/*
 * Unit ids are chosen by a platform test settled at compile time, so one build returns the same
 * pair, iOS or Android, throughout its run.
 */
#include "services/AdsSettings.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace brawl {

bool AdsSettings::IsIPhonePlayer() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

const std::string& AdsSettings::InterstitialID() const {
    return IsIPhonePlayer() ? IosInterstitialID : AndroidInterstitialID;
}

const std::string& AdsSettings::RewardID() const {
    return IsIPhonePlayer() ? IosRewardID : AndroidRewardID;
}

}  // namespace brawl
