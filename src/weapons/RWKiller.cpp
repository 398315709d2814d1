/*
 * Looks up the boss and the gameplay root afresh on each call and keeps nothing, so a result may
 * turn null between two calls.
 */
#include "weapons/RWKiller.h"

#include "gameplay/GameRoot.h"

namespace brawl {

Boss* RWKiller::TargetBoss() {
    GameRoot* root = Root();
    return root != nullptr ? dynamic_cast<Boss*>(root->Boss()) : nullptr;
}

eng::Transform* RWKiller::TargetPoint() {
    Boss* boss = TargetBoss();
    if (boss == nullptr) return nullptr;
    return boss->HitPoint ? boss->HitPoint.Get() : &boss->transform();
}

GameRoot* RWKiller::Root() {
    return GameRoot::TryInstance();
}

}  // namespace brawl
