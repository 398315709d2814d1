#pragma once
// Every analytics event the game sends is built here: a typed call becomes an event name and an ordered
// parameter map, written to the debug log and handed to the analytics service. Other subsystems never
// build events themselves.

#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/base/EnumNames.h"
#include "skins/SkinUnlockType.h"

namespace brawl {

// Enumerations whose member names are the strings sent (SkinType and UnlockType come with the skins).
BRAWL_ENUM(AdType, interstitial, rewarded);
BRAWL_ENUM(AdResult, success, not_available);
BRAWL_ENUM(StartAdResult, start, cancel);
BRAWL_ENUM(AdWatchResult, watched, clicked, canceled);
BRAWL_ENUM(RateUsReason, new_version, new_player);

class EventsManager {
public:
    using Params = eng::AnalyticsParams;

    static EventsManager& Instance();

    void SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop,
                        bool level_random = false, const std::string& level_diff = "standart");
    void SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                         const std::string& level_result, int time, int progress, bool level_random = false,
                         const std::string& level_diff = "standart");
    void VideoAdsAvailable(AdType type, const std::string& placement, AdResult result, bool connection);
    void VideoAdsStarted(AdType type, const std::string& placement, StartAdResult result, bool connection);
    void VideoAdsWatch(AdType type, const std::string& placement, AdWatchResult result, bool connection,
                       int level);
    void SkinUnlock(SkinType type, const std::string& skinName, UnlockType unlockType);
    void RateUs(RateUsReason reason, int stars);
    void PowerMeter(int level, const std::string& level_name, int step,
                    const std::vector<std::string>& rewards);

    // The last level_start's parameters, or ones built from the saved progress before any.
    Params GetLevelParams() const;
    // "SendEvent:" then " key" + value for each parameter.
    static std::string DebugLogEventsData(const Params& parameters);

    static std::string Bool(bool value) { return value ? "true" : "false"; }

    // Forgets lastLevelParams (a new run in tests).
    void ResetForTests() { lastLevelParams.reset(); }

private:
    // The level parameters of level_start / level_finish (both begin with the same six).
    static Params LevelParams(int level_number, const std::string& level_name, int level_count,
                              int level_loop, const std::string& level_diff);
    void Send(const std::string& name, const Params& parameters, bool sendNow = false);

    std::optional<Params> lastLevelParams;
};

}  // namespace brawl
