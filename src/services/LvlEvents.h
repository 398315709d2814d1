#pragma once
// Level timing on top of the analytics catalogue: remembers when the last level started and sends the
// level start and finish events with the 1-based level number and the whole seconds played.

#include <chrono>
#include <functional>
#include <string>

#include "core/ComponentSingleton.h"
#include "services/EventsManager.h"

namespace brawl {

class LvlEvents : public ComponentSingleton<LvlEvents> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    void LevelStart(int level_number, int level_count, int loop_count, const std::string& levelName);
    // `place` is accepted for the callers' sake and not sent; `counters` are the level's statistics.
    void LevelFinished(bool won, int place, int level_number, int level_count, int loop_level,
                       const std::string& levelName, const LevelCounters& counters = {});

    // The wall clock (tests replace it).
    static inline Clock now = [] { return std::chrono::system_clock::now(); };

    static void DeclareFields(eng::Fields<LvlEvents>& f) { DeclareSingletonFields(f); }

private:
    std::chrono::system_clock::time_point _lvlStartTime{};
};

}  // namespace brawl
