/*
 * Forwards the gameplay flow's calls to installed hooks and falls back when a hook is empty: a
 * revive offer is refused, a hat window request is only logged. Level events are first built into
 * one text of name=value pairs, partly from the save and the level's counters.
 */
#include "gameplay/FlowSeams.h"

#include "gameplay/LevelStats.h"
#include "persistence/PlayerData.h"
#include "platform/base/Log.h"

namespace brawl {
namespace {

// Parameters in the order the analytics catalogue lists them.
std::string LevelParameters(int levelNumber, int levelCount, int levelLoop, const std::string& levelName) {
    // level_current comes from the save while level_number is the caller's, so the two can differ.
    return "level_number=" + std::to_string(levelNumber) +
           ", level_current=" + std::to_string(PlayerData::Instance().CurrentLevel()) +
           ", level_name=" + levelName + ", level_count=" + std::to_string(levelCount) +
           ", level_diff=standart, level_loop=" + std::to_string(levelLoop);
}

void Send(const std::string& event, const std::string& parameters) {
    // Logged before the hook is tested, so the line appears with or without one.
    eng::Debug::Log("SendEvent: " + event + " " + parameters);
    if (FlowSeams::sendEvent) FlowSeams::sendEvent(event, parameters);
}

}  // namespace

void FlowSeams::ShowRevivePopup(Callback revive, Callback cancel) {
    if (showRevivePopup) {
        // The hook takes over both callbacks; the return below keeps cancel from running here too.
        showRevivePopup(std::move(revive), std::move(cancel));
        return;
    }
    // No popup to offer the revive with: the same as an offer the player could not take.
    eng::Debug::Log("no revive popup: the revive is refused");
    // Runs before this call returns, so the caller must be ready for it. The test matters because
    // calling an empty std::function throws.
    if (cancel) cancel();
}

void FlowSeams::LevelStart(int levelNumber, int levelCount, int levelLoop, const std::string& levelName) {
    Send("level_start", LevelParameters(levelNumber, levelCount, levelLoop, levelName));
}

void FlowSeams::LevelFinished(bool isWin, int place, int levelNumber, int levelCount, int levelLoop,
                              const std::string& levelName) {
    // The counters are read now, so they must still hold this level's numbers. Progress is all or
    // nothing: a loss ends "result=lose, place=2, progress=0" however far the player got.
    Send("level_finish", LevelParameters(levelNumber, levelCount, levelLoop, levelName) +
                             ", result=" + (isWin ? "win" : "lose") + ", place=" + std::to_string(place) +
                             ", progress=" + (isWin ? "100" : "0") +
                             ", player_shoots=" + std::to_string(LevelStats::PlayerShootCount) +
                             ", boss_shoots=" + std::to_string(LevelStats::BossShootCount) +
                             ", player_hp_lose=" + std::to_string(LevelStats::HpLoseCount));
}

void FlowSeams::ShowHatKeepWindow(eng::GameObject* window, int skin) {
    if (showHatKeepWindow) {
        showHatKeepWindow(window, skin);
        return;
    }
    eng::Debug::Log("no hat keep window yet: skin " + std::to_string(skin) + " not shown");
}

void FlowSeams::Reset() {
    // An emptied hook tests false, so consent reads as accepted again.
    isConsentAccepted = nullptr;
    showRevivePopup = nullptr;
    sendEvent = nullptr;
    setScore = nullptr;
    followPlayer = nullptr;
    attachMarker = nullptr;
    showHatKeepWindow = nullptr;
}

}  // namespace brawl
