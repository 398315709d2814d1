#pragma once
// What the gameplay flow asks of the hero. The flow's folder cannot name the player's (the player builds
// on the flow), so the hero's Player derives from this; the level builder spawns whatever component of
// this kind the player template carries, and tests use stand-ins.

#include <string>

#include "gameplay/FlowEvent.h"
#include "platform/base/EnumNames.h"
#include "platform/scene/Component.h"

namespace brawl {

class SkinController;

// The hero as seen by GameRoot, LevelBuilder and the tutorial.
class IPlayer : public eng::Component {
public:
    // Heavy weapons; nested here until the weapons (RwKillerType) exist, values as they will be saved.
    BRAWL_NESTED_ENUM(RwKillerType, RocketGun, MiniGun, Airstrike);

    // Raised on every swipe of the player (the tutorial waits for the first).
    FlowEvent Swipe;

    // Starts a new life after a revive.
    virtual void Resurrect() = 0;
    // Immune to hits for `seconds` (seconds of scaled time).
    virtual void SetInvulnerability(bool on, float seconds) = 0;
    virtual void ActivateRwKiller(RwKillerType type) = 0;
    // Starts a life with this many hit points (0 is taken as 1 by the hero).
    virtual void SetMaxHp(int maxHp) = 0;
    // Plays an animation state by name ("Dance1" at the end of a level).
    virtual void PlayAnimationState(const std::string& state) = 0;
    // The hero's dresser (a hat picked up on the level goes on through it), or null.
    virtual SkinController* Skins() const { return nullptr; }
};

}  // namespace brawl
