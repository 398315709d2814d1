#pragma once
// The boss figure as the arena shows it until the boss has its own state machine: it stands at its
// point, faces the hero and takes the flow's triggers without acting on them.
//
// Seam: Boss (the boss's state machine, states, bullets and hit points) is not built yet; this
// stand-in satisfies what the gameplay flow asks of a boss and does the least: nothing.

#include "gameplay/BossSeam.h"

namespace brawl {

class BossStandIn : public BossSeam {
public:
    void Fire(BossTrigger trigger) override { lastTrigger_ = trigger; }
    void SetBossSettings(const BossSettings&) override {}
    BossTrigger LastTrigger() const { return lastTrigger_; }

    static void DeclareFields(eng::Fields<BossStandIn>& f) { DeclareBossFields(f); }

private:
    BossTrigger lastTrigger_ = BossTrigger::Instantiated;
};

}  // namespace brawl
