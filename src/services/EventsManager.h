#pragma once
// Every analytics event the game sends is built here: a typed call becomes an event name and an ordered
// parameter map, written to the debug log and handed to the analytics service. Other subsystems never
// build events themselves.

#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/base/EnumNames.h"

namespace brawl {

// Enumerations whose member names are the strings sent.
BRAWL_ENUM(AdType, interstitial, rewarded);
BRAWL_ENUM(AdResult, success, not_available);
BRAWL_ENUM(StartAdResult, start, cancel);
BRAWL_ENUM(AdWatchResult, watched, clicked, canceled);
// The kind of cosmetic: a full-body set, or a hat (hands count as head wear).
BRAWL_ENUM(SkinType, fullbody, head);
// How a cosmetic was won: the shop's ad and coin roulettes, a coin purchase, the power meter, the hat keep
// window, or the set progress of won levels.
BRAWL_ENUM(UnlockType, random_ads, coins, random_coins, powermeter, hat_keep, ingame);
BRAWL_ENUM(RateUsReason, new_version, new_player);

// The level statistics a level_finish reports (the flow's LevelStats counters, handed over by the caller).
struct LevelCounters {
    int playerShoots = 0;  // attacks of the hero
    int bossShoots = 0;    // attacks of the boss
    int hpLose = 0;        // times the hero lost hit points
};

class EventsManager {
public:
    using Params = eng::AnalyticsParams;

    static EventsManager& Instance();

    void SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop,
                        bool level_random = false, const std::string& level_diff = "standart");
    void SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                         const std::string& level_result, int time, int progress,
                         const LevelCounters& counters = {}, bool level_random = false,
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
