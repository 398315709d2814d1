/*
 * Forwards a revive offer or a level event to its installed hook, or logs a line when the hook is
 * empty; an unanswered revive offer also runs its cancel callback, so the asker still gets an
 * outcome.
 */
#include "core/FlowHooks.h"

#include "platform/base/Log.h"

namespace brawl {

void FlowHooks::ShowRevivePopup(Callback revive, Callback cancel) {
    if (showRevivePopup) {
        // Both callbacks are moved away here, so the return must follow: cancel can't be relied on
        // afterwards.
        showRevivePopup(std::move(revive), std::move(cancel));
        return;
    }
    // No popup to offer the revive with: the same as an offer the player could not take.
    eng::Debug::Log("no revive popup: the revive is refused");
    // Calling an empty std::function throws, so a caller may pass no cancel.
    if (cancel) cancel();
}

void FlowHooks::LevelStart(int levelNumber, int levelCount, int levelLoop, const std::string& levelName) {
    if (levelStart) {
        levelStart(levelNumber, levelCount, levelLoop, levelName);
        return;
    }
    eng::Debug::Log("no analytics in this run: level_start of " + levelName + " not sent");
}

void FlowHooks::LevelFinished(bool isWin, int place, int levelNumber, int levelCount, int levelLoop,
                              const std::string& levelName) {
    if (levelFinished) {
        levelFinished(isWin, place, levelNumber, levelCount, levelLoop, levelName);
        return;
    }
    eng::Debug::Log("no analytics in this run: level_finish of " + levelName + " not sent");
}

// A hook added to the table needs its line here too, or it stays installed after a reset within
// the same run.
void FlowHooks::Reset() {
    isConsentDecided = nullptr;
    showRevivePopup = nullptr;
    levelStart = nullptr;
    levelFinished = nullptr;
    followPlayer = nullptr;
    attachMarker = nullptr;
    levelFacts = nullptr;
    applyBoost = nullptr;
    isFightUnderWay = nullptr;
}

}  // namespace brawl
