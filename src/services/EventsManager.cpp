/*
 * Builds each event as an ordered list of key and value pairs, and passes it through Send, which
 * logs it and hands it to the analytics service. The level start and finish events also ask the
 * service to send its buffer at once; the others leave the timing to the service. The parameters
 * of the latest level start are kept in the single instance, and ad watch events append them to
 * tell in which level the ad was seen.
 */
#include "services/EventsManager.h"

#include <algorithm>

#include "core/FlowHooks.h"
#include "persistence/PlayerData.h"
#include "platform/base/Log.h"

namespace brawl {

namespace {

// The enumerator's own spelling becomes the value sent, so renaming a member of these enumerations
// changes the analytics data.
template <class E>
std::string Name(E value) {
    return std::string(eng::EnumName(value));
}

}  // namespace

// Built on the first call and kept until the process ends, so the remembered level start outlives
// scene changes.
EventsManager& EventsManager::Instance() {
    static EventsManager instance;
    return instance;
}

// Key and value text are joined with no separator, and the event's name is not part of the line.
std::string EventsManager::DebugLogEventsData(const Params& parameters) {
    std::string line = "SendEvent: ";
    for (const auto& [key, value] : parameters) line += " " + key + eng::AnalyticsService::ValueText(value);
    return line;
}

// The event is reported before the flush, so a call with sendNow includes its own event in what is
// sent.
void EventsManager::Send(const std::string& name, const Params& parameters, bool sendNow) {
    eng::Debug::Log(DebugLogEventsData(parameters));
    eng::AnalyticsService& service = eng::AnalyticsService::Current();
    service.ReportEvent(name, parameters);
    if (sendNow) service.SendBufferedEvents();
}

EventsManager::Params EventsManager::LevelParams(int level_number, const std::string& level_name,
                                                 int level_count, int level_loop,
                                                 const std::string& level_diff) {
    // level_current is read from the save at the moment of the call, while the other five values
    // come from the caller. A finish event therefore shows the saved level as it stands then,
    // which can differ from the one in its start event.
    return {{"level_number", level_number}, {"level_current", PlayerData::Instance().CurrentLevel()},
            {"level_name", level_name},     {"level_count", level_count},
            {"level_diff", level_diff},     {"level_loop", level_loop}};
}

void EventsManager::SendLevelStart(int level_number, const std::string& level_name, int level_count,
                                   int level_loop, bool /*level_random: not sent*/,
                                   const std::string& level_diff) {
    Params params = LevelParams(level_number, level_name, level_count, level_loop, level_diff);
    // Stored before sending and replaced at each start; a level finish does not clear it, so ads
    // watched between levels still carry the level last started.
    lastLevelParams = params;
    Send("level_start", params, true);
}

void EventsManager::SendLevelFinish(int level_number, const std::string& level_name, int level_count,
                                    int level_loop, const std::string& level_result, int time, int progress,
                                    const LevelCounters& counters, bool /*level_random: not sent*/,
                                    const std::string& level_diff) {
    Params params = LevelParams(level_number, level_name, level_count, level_loop, level_diff);
    params.emplace_back("result", level_result);
    params.emplace_back("time", time);
    params.emplace_back("progress", progress);
    params.emplace_back("player_shoots", counters.playerShoots);
    params.emplace_back("boss_shoots", counters.bossShoots);
    params.emplace_back("player_hp_lose", counters.hpLose);
    Send("level_finish", params, true);
}

void EventsManager::VideoAdsAvailable(AdType type, const std::string& placement, AdResult result,
                                      bool connection) {
    Send("video_ads_available", {{"ad_type", Name(type)},
                                 {"placement", placement},
                                 {"result", Name(result)},
                                 {"connection", Bool(connection)}});
}

void EventsManager::VideoAdsStarted(AdType type, const std::string& placement, StartAdResult result,
                                    bool connection) {
    Send("video_ads_started", {{"ad_type", Name(type)},
                               {"placement", placement},
                               {"result", Name(result)},
                               {"connection", Bool(connection)}});
}

void EventsManager::VideoAdsWatch(AdType type, const std::string& placement, AdWatchResult result,
                                  bool connection, int /*level: not sent*/) {
    Params params{{"ad_type", Name(type)},
                  {"placement", placement},
                  {"result", Name(result)},
                  {"connection", Bool(connection)}};
    // GetLevelParams returns a copy, so moving its entries out leaves the remembered parameters
    // intact for the next event. The result holds four ad parameters followed by six level ones.
    for (auto& entry : GetLevelParams()) params.push_back(std::move(entry));
    Send("video_ads_watch", params);
}

void EventsManager::SkinUnlock(SkinType type, const std::string& skinName, UnlockType unlockType) {
    Send("skin_unlock",
         {{"skin_type", Name(type)}, {"skin_name", skinName}, {"unlock_type", Name(unlockType)}});
}

void EventsManager::RateUs(RateUsReason reason, int stars) {
    Send("rate_us", {{"show_reason", Name(reason)}, {"rate_result", stars}});
}

void EventsManager::PowerMeter(int level, const std::string& level_name, int step,
                               const std::vector<std::string>& rewards) {
    Params params{{"current_level", level}, {"level_name", level_name}, {"step", step}};
    // At most three rewards are sent, as reward0 to reward2: five rewards give three entries, one
    // gives only reward0, and an empty list adds none.
    const std::size_t count = std::min<std::size_t>(rewards.size(), 3);
    for (std::size_t i = 0; i < count; ++i) params.emplace_back("reward" + std::to_string(i), rewards[i]);
    Send("powermeter", params);
}

EventsManager::Params EventsManager::GetLevelParams() const {
    if (lastLevelParams) return *lastLevelParams;
    const int level = PlayerData::Instance().CurrentLevel();
    // The services sit below the flow and its level list: the names come through the run's hook.
    const LevelFacts facts = FlowHooks::LevelFactsOf(level);
    // Keeps the same six keys in the same order as LevelParams, so events look alike before and
    // after the first level start. The normalised id counts from 0: id 4 is sent as level_number
    // 5.
    return {{"level_number", facts.normalizedId + 1},
            {"level_current", level},
            {"level_name", facts.name},
            {"level_count", PlayerData::Instance().LevelCount()},
            {"level_diff", std::string("standart")},
            {"level_loop", facts.loop}};
}

}  // namespace brawl
