#pragma once
// What the fight has reached, for whoever watches the run from outside the game (the app's start-up
// timeline and frame log, the start-up benchmark): the flow sets it, the watcher reads it once a frame,
// so the app never reads the flow's states.

#include "platform/base/RunContext.h"

namespace brawl {

struct LevelProbe {
    bool levelShown = false;  // a level is built and on screen (behind the consent card on a first start)
    bool playable = false;    // the flow has gone past the wait for consent: the player can start

    // This run's probe (without a run, a scratch one that nothing keeps).
    static LevelProbe& Current() {
        if (eng::RunContext* run = eng::RunContext::Current()) return run->State<LevelProbe>();
        static LevelProbe scratch;
        scratch = {};
        return scratch;
    }
};

}  // namespace brawl
