/*
 * Times a level between its start and finish calls and forwards both to EventsManager, so
 * LevelStart has to run before LevelFinished for the duration to be right.
 */
#include "services/LvlEvents.h"

#include <algorithm>

#include "services/EventsManager.h"

namespace brawl {

// Callers pass a 0-based number: 4 is sent as 5.
void LvlEvents::LevelStart(int level_number, int level_count, int loop_count, const std::string& levelName) {
    _lvlStartTime = now();
    EventsManager::Instance().SendLevelStart(level_number + 1, levelName, level_count, loop_count, false,
                                             "standart");
}

void LvlEvents::LevelFinished(bool won, int /*place*/, int level_number, int level_count, int loop_level,
                              const std::string& levelName, const LevelCounters& counters) {
    // The cast drops the fraction, so 59.9 seconds count as 59.
    const auto played = std::chrono::duration_cast<std::chrono::seconds>(now() - _lvlStartTime);
    // A wall clock set back during the level must not send a negative time.
    const int time = static_cast<int>(std::max<long long>(0, played.count()));
    // Progress is all or nothing: 100 for a win, 0 for a loss.
    EventsManager::Instance().SendLevelFinish(level_number + 1, levelName, level_count, loop_level,
                                              won ? "win" : "lose", time, won ? 100 : 0, counters, false,
                                              "standart");
}

}  // namespace brawl
